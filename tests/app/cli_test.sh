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
expect() {
  local name="$1" status="$2" pattern="$3"
  shift 4
  checks=$((checks + 1))
  local out rc
  out="$("$@" 2>&1)"
  rc=$?
  if [ "$rc" -ne "$status" ]; then
    echo "FAIL $name: exit $rc, expected $status"; echo "$out" | head -20; failures=$((failures + 1)); return
  fi
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL $name: output lacks /$pattern/"; echo "$out" | head -20; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

expect help 0 "--headless" -- "$bin" --help
expect unknown-option 2 "--bogus" -- "$bin" --bogus
expect bad-frames 2 "frames" -- "$bin" --frames -3
expect validate-shipped 0 "content OK" -- "$bin" --validate --content "$content"
# Start runs in frame 1 (game time 1/60), the delayed call is due one second later.
expect headless-run 0 "the engine runs \(frame 61, game time 1\.02 s, heading 91\.5\)" -- \
  "$bin" --headless --frames 90 --seed 7 --content "$content" --data-dir "$work/data"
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

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
