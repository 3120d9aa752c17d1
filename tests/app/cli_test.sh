#!/usr/bin/env bash
# Drives the real program the way a user starts it: exit codes, messages, a headless run.
set -u
bin="$1"
content="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
checks=0

# expect NAME STATUS PATTERN -- command...: the status must match and the output contain PATTERN.
# A command that runs on for minutes is a failure too (timeout's status 124), not a hung test.
expect() {
  local name="$1" status="$2" pattern="$3"
  shift 4
  checks=$((checks + 1))
  local out rc
  out="$(timeout 300 "$@" 2>&1)"
  rc=$?
  if [ "$rc" -ne "$status" ]; then
    echo "FAIL $name: exit $rc, expected $status"; echo "$out" | head -20; failures=$((failures + 1)); return
  fi
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL $name: output lacks /$pattern/"; echo "$out" | head -20; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

# expect_not NAME PATTERN -- command...: the output must not contain PATTERN.
expect_not() {
  local name="$1" pattern="$2"
  shift 3
  checks=$((checks + 1))
  local out
  out="$(timeout 300 "$@" 2>&1)"
  if grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL $name: output has /$pattern/"; echo "$out" | head -20; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

expect help 0 "--headless" -- "$bin" --help
expect unknown-option 2 "--bogus" -- "$bin" --bogus
expect bad-frames 2 "frames" -- "$bin" --frames -3
# Numbers: one plain message each, never a run without limit or a bound of hundreds of digits.
expect frames-too-big 2 "--frames: 99999999999999999999 is out of range" -- "$bin" --headless --frames 99999999999999999999
expect frames-not-a-number 2 "--frames: 'ten' is not a number" -- "$bin" --headless --frames ten
expect_not frames-short-bound "[0-9]{25}" -- "$bin" --headless --frames ten
expect frames-not-whole 2 "'1.5' is not a whole number" -- "$bin" --headless --frames 1.5
expect seed-too-big 2 "--seed: 4294967296 is out of range" -- "$bin" --headless --seed 4294967296
expect levels-zero 2 "--levels: 0 is out of range" -- "$bin" --headless --autoplay --levels 0
for option in --data-dir --content --screenshot --remote-config; do
  expect "empty$option" 2 "$option: an empty path" -- "$bin" --headless "$option" ""
done
expect validate-shipped 0 "content OK" -- "$bin" --validate --content "$content"
# Ninety headless frames are a second and a half of game clock, whatever the wall clock does.
expect headless-run 0 "90 frames, game time 1\.5" -- \
  "$bin" --headless --frames 90 --seed 7 --content "$content" --data-dir "$work/data"
expect dev-build 0 "development build" -- "$bin" --dev --headless --frames 5 --content "$content" --data-dir "$work/data"
checks=$((checks + 1))
if [ -d "$work/data" ]; then echo "ok   data-dir-created"; else echo "FAIL data-dir-created"; failures=$((failures + 1)); fi

mkdir -p "$work/broken/scenes" "$work/broken/prefabs"
cp "$content"/*.json "$work/broken/"  # the build's settings files: only the scene is broken
printf '{ "objects": [ { "name": "A", ' > "$work/broken/scenes/main.json"
printf '{ "name": "P", "components": [ { "type": "NoSuchThing" } ] }' > "$work/broken/prefabs/p.json"
expect broken-start 2 "scenes/main.json" -- "$bin" --headless --frames 5 --content "$work/broken" --data-dir "$work/data"
checks=$((checks + 1))
out="$("$bin" --validate --content "$work/broken" 2>&1)"
rc=$?
if [ $rc -eq 2 ] && grep -q "scenes/main.json" <<<"$out" && grep -q "prefabs/p.json" <<<"$out" && grep -q "NoSuchThing" <<<"$out"; then
  echo "ok   validate-reports-every-file"
else
  echo "FAIL validate-reports-every-file (exit $rc)"; echo "$out"; failures=$((failures + 1))
fi
expect missing-content 2 "does not exist" -- "$bin" --validate --content "$work/nowhere"
# A car route of one point and a splat effect without its particle systems: each error names
# the file and the object.
mkdir -p "$work/routes/prefabs"
printf '{"name": "Street", "children": [{"name": "Route", "components": [{"type": "MoveBetweenPoints", "fields": {"m_movePoints": ["P0"], "m_movedRigidbogy": "Route/Body"}}], "children": [{"name": "Body", "components": [{"type": "Rigidbody"}]}, {"name": "P0"}]}, {"name": "P0"}]}' > "$work/routes/prefabs/street.json"
printf '{"name": "Fx", "components": [{"type": "ParticleSplat"}]}' > "$work/routes/prefabs/fx.json"
expect validate-bad-route 2 "prefabs/street.json: Route:MoveBetweenPoints: m_movePoints: a route needs at least two way points" -- \
  "$bin" --validate --content "$work/routes"
expect validate-bad-splat 2 "prefabs/fx.json: \\.:ParticleSplat: m_particleSystem: the emitter" -- \
  "$bin" --validate --content "$work/routes"

# mangle NAME FILE PYTHON: a copy of the shipped content in $work/NAME whose FILE is replaced
# by what PYTHON prints; it reads the file's JSON as `d` (None when it is not JSON).
mangle() {
  local dir="$work/$1"
  rm -rf "$dir"; cp -r "$content" "$dir"
  python3 - "$dir/$2" "$3" <<'PY'
import json, sys
path, code = sys.argv[1], sys.argv[2]
try:
    d = json.load(open(path))
except Exception:
    d = None
deep = lambda n: "[" * n + "]" * n
exec(code)
PY
}
# One mangled file of each kind the game reads: validation names the file, and the game
# refuses to start with the same content instead of crashing or waiting for ever.
mangle settings-deep build_settings.json 'open(path, "w").write("{\"bundle_ios\": " + deep(1000000) + "}")'
mangle settings-key build_settings.json 'del d["ad_unit_banner"]; json.dump(d, open(path, "w"))'
mangle sounds-deep sounds.json 'open(path, "w").write("{\"sounds\": " + deep(1000000) + "}")'
mangle sounds-bad sounds.json 'd["sounds"]["coin"]["freq"] = "high"; json.dump(d, open(path, "w"))'
mangle ads-deep ads_simulation.json 'open(path, "w").write(deep(1000000))'
mangle ads-bad ads_simulation.json 'd["fill_rate"] = 7; json.dump(d, open(path, "w"))'
mangle prefab-deep prefabs/coin.json 'open(path, "w").write("{\"name\": " + deep(1000000) + "}")'
mangle scene-deep scenes/main.json 'open(path, "w").write("{\"objects\": " + deep(1000000) + "}")'
mangle animator-deep animators/person.json 'open(path, "w").write(deep(1000000))'
mangle material-broken materials/coin.json 'open(path, "w").write("{\"colors\": ")'
mangle no-levels scenes/main.json '
for o in d["objects"]:
    for c in o.get("components", []):
        if c["type"] == "AssetCointainer": c["fields"]["m_levels"] = []
json.dump(d, open(path, "w"))'
mangle not-a-level scenes/main.json '
for o in d["objects"]:
    for c in o.get("components", []):
        if c["type"] == "AssetCointainer": c["fields"]["m_levels"][0] = "@prefabs/coin"
json.dump(d, open(path, "w"))'
mangle no-target prefabs/levels/level2.json '
stage = next(o for o in d["children"] if o["name"] == "Stage 1")
stage["components"][0]["fields"]["m_target"] = None
json.dump(d, open(path, "w"))'
mangle no-window prefabs/ui/screens.json '
next(c for c in d["components"] if c["type"] == "UIProc")["fields"].pop("m_wndGameOver")
json.dump(d, open(path, "w"))'
mangle no-handler prefabs/ui/screens.json '
def walk(o):
    for c in o.get("components", []):
        if c["type"] == "Button" and o["name"] == "Next": c["fields"]["m_onClick"] = []
    for child in o.get("children", []): walk(child)
walk(d)
json.dump(d, open(path, "w"))'
while read -r name pattern; do
  expect "validate-$name" 2 "$pattern" -- "$bin" --validate --content "$work/$name"
  expect "start-refused-$name" 2 "$pattern" -- timeout 60 "$bin" --headless --autoplay --levels 1 --content "$work/$name" --data-dir "$work/data-$name"
done <<'CASES'
settings-deep build_settings.json': nested deeper than 128 levels
settings-key "ad_unit_banner" is missing
sounds-deep sounds.json: not a JSON object: nested deeper than 128 levels
sounds-bad sounds.json: /sounds/coin/freq
ads-deep ads_simulation.json: not a JSON object: nested deeper than 128 levels
ads-bad ads_simulation.json: /fill_rate
prefab-deep prefabs/coin.json: nested deeper than 128 levels
scene-deep scenes/main.json: nested deeper than 128 levels
animator-deep animators/person.json: nested deeper than 128 levels
material-broken materials/coin.json: malformed JSON
no-levels m_levels: the game needs at least one level template
not-a-level m_levels/0: 'Coin' is not a level template
no-target prefabs/levels/level2.json: Stage 1:LevelPart: m_target
no-window UIProc: m_wndGameOver: not set; the screens need this window
no-handler UIProc: the button 'Windows/Win/Panel/Next' has no handler
CASES
mkdir -p "$work/not-content/notes"
printf '{"title": "shopping list"}' > "$work/not-content/notes/list.json"
expect validate-not-a-content-folder 2 "is '$work/not-content' a content folder" -- "$bin" --validate --content "$work/not-content"
# A remote-settings answer nested far too deep is refused and the game plays on.
python3 -c 'print("{\"skip_levels_num\": 4, \"x\": " + "[" * 65000 + "]" * 65000 + "}")' > "$work/deep-remote.json"
expect deep-remote-settings 0 "not used: the answer is not usable JSON: nested deeper than 128 levels" -- \
  "$bin" --headless --frames 30 --remote-config "$work/deep-remote.json" --content "$content" --data-dir "$work/data-remote"

expect levels-needs-autoplay 2 "--levels needs --autoplay" -- "$bin" --headless --levels 2 --content "$content"

# The bot, headless. report_check FILE FIRST_LEVEL LEVELS MIN_WON [CARS]: standard output holds
# one JSON line per try for the stored levels FIRST_LEVEL... (a lost level is tried again, at
# most three times, then skipped), every line complete and consistent with its template, and
# at least MIN_WON of the LEVELS levels won. Every level has coins on the bot's way. With
# CARS, the car that crosses the second stage of level 1 runs a member over there.
report_check() {
  python3 - "$1" "$2" "$3" "$4" "$content" "${5:-}" <<'PY'
import json, sys
path, first, count, min_won, content, cars = (sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]),
                                              sys.argv[5], sys.argv[6])
lines = open(path).read().splitlines()
scene = json.load(open(content + "/scenes/main.json"))
assets = next(c for o in scene["objects"] for c in o.get("components", []) if c["type"] == "AssetCointainer")
levels = assets["fields"]["m_levels"]
keys = {"level", "template", "try", "stages", "stages_passed", "outcome", "crowd", "crowd_per_stage", "coins",
        "game_seconds", "gunmen", "crowd_at_fight", "lost_per_stage", "squads_beaten", "objects_smashed", "finale_seconds"}
reports = [json.loads(line) for line in lines]
assert reports, "no report lines"
won = set()
for r in reports:
    assert keys <= set(r), "missing keys in %r" % r
    assert first <= r["level"] < first + count, r
    name = levels[(r["level"] - 1) % len(levels)].split("/")[-1]
    assert r["template"] == name, r
    tmpl = json.load(open(content + "/prefabs/levels/" + name + ".json"))
    ctrl = tmpl["components"][0]["fields"]
    assert r["stages"] == len(ctrl["m_levelParts"]), r
    assert 1 <= r["try"] <= 3, r
    assert len(r["lost_per_stage"]) == r["stages"] and min(r["lost_per_stage"]) >= 0, r
    # The crowd at the end of each stage passed; the last one as the final fight began.
    assert len(r["crowd_per_stage"]) == r["stages_passed"] and all(c >= 1 for c in r["crowd_per_stage"]), r
    assert 0 < r["game_seconds"] < 120 * r["stages"], r
    if r["outcome"] == "won":
        won.add(r["level"])
        gang = next(o for o in tmpl["children"] if o["name"] == ctrl["m_GangBase"])
        gunmen = len(gang["components"][0]["fields"].get("m_Gunmans", []))
        assert r["stages_passed"] == r["stages"] and r["gunmen"] == gunmen, r
        assert 1 <= r["crowd"] <= r["crowd_at_fight"] and r["coins"] >= 20, r
        # A continue in the final fight brings a new crowd to it; else it is the last stage's.
        assert r["continued"] or r["crowd_at_fight"] == r["crowd_per_stage"][-1], r
        # The win is the helicopter's: 2 s after the fight at the earliest.
        assert r["finale_seconds"] >= 2.0, r
    else:
        assert r["outcome"] == "lost" and r["crowd"] == 0, r
    assert r["coins"] > 0, "no coin collected: %r" % r
    if cars and r["template"] == "level1":
        assert r["lost_per_stage"][1] >= 1, "nobody run over on level 1's crossing: %r" % r
for level in range(first, first + count):
    tries = [r["try"] for r in reports if r["level"] == level]
    assert tries == list(range(1, len(tries) + 1)), "level %d tries %r" % (level, tries)
    assert level in won or tries == [1, 2, 3], "level %d neither won nor skipped after three tries" % level
assert len(won) >= min_won, "won %d of %d levels: %r" % (len(won), count, lines)
PY
}
checks=$((checks + 1))
"$bin" --headless --autoplay --levels 2 --seed 3 --content "$content" --data-dir "$work/bot" >"$work/run1.out" 2>"$work/run1.err"
rc=$?
if [ $rc -eq 0 ] && report_check "$work/run1.out" 1 2 2; then echo "ok   autoplay-two-levels"; else
  echo "FAIL autoplay-two-levels (exit $rc)"; head -5 "$work/run1.err"; failures=$((failures + 1)); fi
checks=$((checks + 1))
"$bin" --headless --autoplay --levels 1 --seed 4 --content "$content" --data-dir "$work/bot" >"$work/run2.out" 2>"$work/run2.err"
rc=$?
if [ $rc -eq 0 ] && report_check "$work/run2.out" 3 1 1; then echo "ok   autoplay-continues-stored-level"; else
  echo "FAIL autoplay-continues-stored-level (exit $rc)"; head -5 "$work/run2.err"; failures=$((failures + 1)); fi
# Every level template is won from seed 7, and at least four of the first five from another
# seed. From seed 7 the car crossing level 1's second stage runs a member over.
templates=$(python3 -c 'import json, sys
scene = json.load(open(sys.argv[1] + "/scenes/main.json"))
print(next(len(c["fields"]["m_levels"]) for o in scene["objects"] for c in o.get("components", [])
           if c["type"] == "AssetCointainer"))' "$content")
for run in "7 $templates $templates cars" "11 5 4"; do
  set -- $run
  checks=$((checks + 1))
  "$bin" --headless --autoplay --levels "$2" --seed "$1" --content "$content" --data-dir "$work/all$1" >"$work/all$1.out" 2>"$work/all$1.err"
  rc=$?
  if [ $rc -eq 0 ] && report_check "$work/all$1.out" 1 "$2" "$3" "${4:-}"; then echo "ok   autoplay-wins-seed-$1"; else
    echo "FAIL autoplay-wins-seed-$1 (exit $rc)"; cat "$work/all$1.out"; failures=$((failures + 1)); fi
done
# One level played twice from one seed gives the same report line.
checks=$((checks + 1))
"$bin" --headless --autoplay --levels 1 --seed 9 --content "$content" --data-dir "$work/twice1" >"$work/twice1.out" 2>/dev/null
"$bin" --headless --autoplay --levels 1 --seed 9 --content "$content" --data-dir "$work/twice2" >"$work/twice2.out" 2>/dev/null
if [ -s "$work/twice1.out" ] && cmp -s "$work/twice1.out" "$work/twice2.out"; then echo "ok   same-seed-same-report"; else
  echo "FAIL same-seed-same-report"; cat "$work/twice1.out" "$work/twice2.out"; failures=$((failures + 1)); fi
# The same seed and the same (bot) inputs give the same game: compare the state fingerprints.
checks=$((checks + 1))
state_of() { "$bin" --headless --autoplay --frames 900 --seed 11 --content "$content" --data-dir "$1" 2>&1 | grep -o 'state [0-9a-f]*'; }
first="$(state_of "$work/same1")"; second="$(state_of "$work/same2")"
if [ -n "$first" ] && [ "$first" = "$second" ]; then echo "ok   same-seed-same-game"; else
  echo "FAIL same-seed-same-game ('$first' vs '$second')"; failures=$((failures + 1)); fi
checks=$((checks + 1))
# Mesa keeps allocations it never frees: no leak check for the run that opens a GL context.
if ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 "$bin" --autoplay --frames 180 --seed 5 --screenshot "$work/bot.png" --content "$content" --data-dir "$work/shot" \
    >/dev/null 2>&1 && [ -s "$work/bot.png" ]; then echo "ok   autoplay-screenshot"; else
  echo "FAIL autoplay-screenshot"; failures=$((failures + 1)); fi

# A damaged store never stops the game: bad values planted in the file itself read inside
# their ranges with one warning each, and level 1 plays.
"$bin" --headless --frames 1 --content "$content" --data-dir "$work/planted" >/dev/null 2>&1
python3 - "$work/planted/store.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for key, value in [("curr_level", "text"), ("num_coins2", 2 ** 40), ("global_level", -3), ("ad_counter", None)]:
    db.execute("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, 0, ?)", (key, value))
db.commit()
PY
checks=$((checks + 1))
"$bin" --headless --autoplay --levels 1 --seed 3 --content "$content" --data-dir "$work/planted" >"$work/planted.out" 2>"$work/planted.err"
rc=$?
warned=$(grep -cE "'(curr_level|num_coins2|global_level|ad_counter)'" "$work/planted.err")
if [ $rc -eq 0 ] && report_check "$work/planted.out" 1 1 1 && [ "$warned" -eq 4 ]; then echo "ok   damaged-store-plays-on"; else
  echo "FAIL damaged-store-plays-on (exit $rc, $warned warnings)"; head -8 "$work/planted.err"; failures=$((failures + 1)); fi

# Ctrl+C or SIGTERM mid-run: the run ends between frames, keeps the levels won, says it was
# interrupted and exits as a shell expects (130, 143), so it never looks complete.
interrupt_check() {
  local name="$1" signal="$2" status="$3" dir="$work/$1"
  checks=$((checks + 1))
  "$bin" --headless --autoplay --levels 500 --seed 3 --content "$content" --data-dir "$dir" >"$dir.out" 2>"$dir.err" &
  local pid=$!
  for _ in $(seq 600); do [ -s "$dir.out" ] && break; sleep 0.1; done  # a level is won
  kill "-$signal" "$pid"
  wait "$pid"
  local rc=$? levels
  levels=$(wc -l <"$dir.out")
  local stored
  stored=$(python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(\"SELECT value FROM prefs WHERE key='curr_level'\").fetchone()[0])" "$dir/store.db")
  if [ $rc -eq "$status" ] && [ "$(grep -c "interrupted by $signal" "$dir.err")" -eq 1 ] && [ "$levels" -ge 1 ] &&
     [ "$levels" -lt 500 ] && [ "$stored" -ge $((levels + 1)) ]; then
    echo "ok   $name"
  else
    echo "FAIL $name (exit $rc, $levels levels reported, stored level $stored)"; tail -3 "$dir.err"; failures=$((failures + 1))
  fi
}
interrupt_check interrupted-by-ctrl-c SIGINT 130
interrupt_check interrupted-by-sigterm SIGTERM 143

# The renderer's runs (offscreen without a display); Mesa's allocations skip the leak check.
render_env=(env ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
expect screenshot-after-the-run 1 "no screenshot was written: the bot played all its levels at frame [0-9]+, before frame 100000" -- \
  "${render_env[@]}" "$bin" --autoplay --levels 1 --seed 3 --frames 100000 --screenshot "$work/late.png" --window 64x64 \
  --content "$content" --data-dir "$work/late"
# No sound device: one line that the game plays silent, nothing of the sound library's own.
for driver in "SDL_AUDIODRIVER=alsa AUDIODEV=hw:99" "SDL_AUDIODRIVER=nosuchdriver"; do
  checks=$((checks + 1))
  out="$("${render_env[@]}" $driver "$bin" --frames 3 --screenshot "$work/quiet.png" --window 64x64 --content "$content" --data-dir "$work/quiet" 2>&1)"
  rc=$?
  if [ $rc -eq 0 ] && [ "$(grep -c "plays silent" <<<"$out")" -eq 1 ] && ! grep -q "ALSA lib" <<<"$out"; then
    echo "ok   silent-with $driver"
  else
    echo "FAIL silent-with $driver (exit $rc)"; echo "$out" | head -20; failures=$((failures + 1))
  fi
done
# Replays. A level played by the bot (on the progress the runs above saved) is recorded and
# replayed to the same state fingerprint, with the saved progress left as it was.
checks=$((checks + 1))
"$bin" --headless --autoplay --levels 1 --seed 13 --content "$content" --data-dir "$work/bot" --record "$work/bot.replay" \
  >"$work/rec.out" 2>"$work/rec.err"
rc=$?
store_before="$(sha1sum "$work/bot/store.db" 2>/dev/null)"
"$bin" --headless --replay "$work/bot.replay" --content "$content" >"$work/replayed.out" 2>"$work/replayed.err"
rc2=$?
recorded_state="$(grep -o 'state [0-9a-f]*' "$work/rec.err")"
replayed_state="$(grep -o 'state [0-9a-f]*' "$work/replayed.err" | head -1)"
if [ $rc -eq 0 ] && [ $rc2 -eq 0 ] && [ -n "$recorded_state" ] && [ "$recorded_state" = "$replayed_state" ] &&
   grep -q "frames as recorded" "$work/replayed.err" && ! grep -q '"level": 1,' "$work/replayed.out" &&
   cmp -s "$work/rec.out" "$work/replayed.out" && [ "$store_before" = "$(sha1sum "$work/bot/store.db")" ]; then
  echo "ok   replay-bot-level"; else
  echo "FAIL replay-bot-level (exit $rc/$rc2, '$recorded_state' vs '$replayed_state')"; tail -3 "$work/replayed.err"
  failures=$((failures + 1)); fi
# Restarts and a skip replay too: level 1 without the people who join is lost three times
# (each try a fresh level through the game's restart), then skipped; level 2 is won.
mangle lonely prefabs/levels/level1.json '
def alone(o):
    for c in o.get("components", []):
        if c["type"] == "Character": c["fields"]["m_objects"] = []
    o["children"] = [ch for ch in o.get("children", []) if not ch["name"].startswith(("Person ", "Pull Zone"))]
    for ch in o["children"]: alone(ch)
alone(d)
json.dump(d, open(path, "w"))'
checks=$((checks + 1))
"$bin" --headless --autoplay --levels 2 --seed 1 --content "$work/lonely" --data-dir "$work/lonely-data" --record "$work/skip.replay" \
  >"$work/skip.out" 2>"$work/skip.err"
rc=$?
"$bin" --headless --replay "$work/skip.replay" --content "$work/lonely" >"$work/skip-replayed.out" 2>"$work/skip-replayed.err"
rc2=$?
recorded_state="$(grep -o 'state [0-9a-f]*' "$work/skip.err")"
if [ $rc -eq 0 ] && [ $rc2 -eq 0 ] && grep -q '"level": 1, .*"try": 3, .*"outcome": "lost"' "$work/skip.out" &&
   grep -q '"level": 2, .*"outcome": "won"' "$work/skip.out" && cmp -s "$work/skip.out" "$work/skip-replayed.out" &&
   grep -q "frames as recorded, $recorded_state as recorded" "$work/skip-replayed.err"; then
  echo "ok   replay-restarts-and-skip"; else
  echo "FAIL replay-restarts-and-skip (exit $rc/$rc2)"; cut -c1-160 "$work/skip.out"; tail -3 "$work/skip-replayed.err"
  failures=$((failures + 1)); fi
# A run in a window steps by the wall clock; its replay steps by the recorded times.
checks=$((checks + 1))
if SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 "$bin" --autoplay --frames 240 --seed 5 --content "$content" \
     --data-dir "$work/win" --record "$work/window.replay" >/dev/null 2>&1 &&
   "$bin" --headless --replay "$work/window.replay" --content "$content" 2>&1 | grep -q "240 frames as recorded"; then
  echo "ok   replay-window-run-headless"; else echo "FAIL replay-window-run-headless"; failures=$((failures + 1)); fi

# reseal IN OUT PYTHON: OUT is IN edited by PYTHON (on bytes `t`) with its checksum made again.
reseal() {
  python3 - "$1" "$2" "$3" <<'PY'
import sys
src, dst, code = sys.argv[1], sys.argv[2], sys.argv[3]
t = open(src, "rb").read()
exec(code)
line = t.rfind(b'\n"checksum": "')
body = t[:line + 1]
h = 14695981039346656037
for b in body:
    h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
open(dst, "wb").write(body + b'"checksum": "%016x"}\n' % h)
PY
}
rm -rf "$work/changed"; cp -r "$content" "$work/changed"
python3 - "$work/changed/ads_simulation.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["fill_rate"] = 0.5 if d["fill_rate"] != 0.5 else 0.25
json.dump(d, open(sys.argv[1], "w"))
PY
head -c 3000 "$work/bot.replay" >"$work/truncated.replay"
sed 's/"frames": \([0-9]*\)/"frames": 1\1/' "$work/bot.replay" >"$work/mangled.replay"
reseal "$work/bot.replay" "$work/old.replay" 't = t.replace(b"\"program\": \"throngway ", b"\"program\": \"throngway 0.0-old ", 1)'
expect replay-refused-content 2 "replay refused: the content in .* is not the content .* was recorded with: changed ads_simulation.json" -- \
  "$bin" --headless --replay "$work/bot.replay" --content "$work/changed"
expect replay-refused-truncated 2 "replay refused: .*truncated" -- "$bin" --headless --replay "$work/truncated.replay" --content "$content"
expect replay-refused-damaged 2 "replay refused: .*damaged: its checksum does not match" -- "$bin" --headless --replay "$work/mangled.replay" --content "$content"
expect replay-refused-version 2 "was recorded by throngway 0.0-old .*; this is throngway" -- "$bin" --headless --replay "$work/old.replay" --content "$content"
expect replay-refused-missing 2 "replay refused: .*missing file" -- "$bin" --headless --replay "$work/none.replay" --content "$content"
expect replay-takes-its-seed 2 "drop --seed" -- "$bin" --headless --replay "$work/bot.replay" --seed 3
expect record-nowhere 2 "cannot record to .*its folder does not exist" -- "$bin" --headless --frames 5 --record "$work/no/such/x.replay" --content "$content" --data-dir "$work/data"

# The balance report: every seed from a fresh store, its lines with the seed, progress on stderr.
checks=$((checks + 1))
"$bin" --headless --autoplay --levels 2 --seeds 2 --jobs 2 --seed 20 --report "$work/report.jsonl" --content "$content" \
  >"$work/report.out" 2>"$work/report.err"
rc=$?
if [ $rc -eq 0 ] && grep -q "4 of 4 levels" "$work/report.err" && python3 - "$work/report.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
# In seed order, each seed's levels in order, a level's tries one after another.
order = [(r["seed"], r["level"], r["try"]) for r in lines]
assert order == sorted(order) and {(s, l) for s, l, _ in order} == {(20, 1), (20, 2), (21, 1), (21, 2)}, lines
assert all(list(r)[0] == "seed" and "crowd_per_stage" in r for r in lines), lines
PY
then echo "ok   balance-report-lines"; else echo "FAIL balance-report-lines (exit $rc)"; tail -5 "$work/report.err"; failures=$((failures + 1)); fi
expect report-fresh-stores 2 "drop --data-dir" -- "$bin" --headless --autoplay --levels 1 --seeds 2 --report "$work/r.jsonl" --data-dir "$work/data"
expect seeds-need-report 2 "--seeds needs --report" -- "$bin" --headless --autoplay --levels 1 --seeds 2
expect report-needs-levels 2 "--report needs --autoplay and --levels" -- "$bin" --headless --autoplay --report "$work/r.jsonl"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
