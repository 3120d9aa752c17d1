#!/usr/bin/env bash
# `cmake --install` into a fresh prefix, then the game started the way the desktop's menu
# starts it: the entry's Exec line, from another folder, finding its installed content.
#
#   install_test.sh CMAKE BUILD_DIR SOURCE_CONTENT_DIR
set -euo pipefail
cmake="$1"
build="$2"
content="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/my games"  # a space in the path: the entry must quote the program
fail() { echo "FAIL $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

[ -x "$prefix/bin/throngway" ] || fail "no program at $prefix/bin/throngway"
[ -f "$prefix/share/throngway/content/scenes/main.json" ] || fail "no content under $prefix/share/throngway/content"
for size in 256 128 64 32; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/throngway.png"
    cmp -s "$icon" "$content/icons/throngway-$size.png" || fail "icon $icon is missing or not the content's ${size} px icon"
done

entry="$prefix/share/applications/throngway.desktop"
[ -f "$entry" ] || fail "no desktop entry at $entry"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(head -n 1 "$entry")" = "[Desktop Entry]" ] || fail "the entry does not start with [Desktop Entry]"
[ "$(value Type)" = "Application" ] || fail "Type is '$(value Type)'"
[ "$(value Name)" = "Throngway" ] || fail "Name is '$(value Name)'"
[ "$(value Icon)" = "throngway" ] || fail "Icon is '$(value Icon)': the theme's icon is named throngway"
[ "$(value Terminal)" = "false" ] || fail "Terminal is '$(value Terminal)'"
value Categories | grep -q "Game;" || fail "Categories lack Game"
exec_line="$(value Exec)"
[ "$exec_line" = "\"$prefix/bin/throngway\"" ] || fail "Exec is '$exec_line', expected the quoted installed program"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" || fail "desktop-file-validate"; fi

# The menu starts the program with the entry's single quoted argument, from the home folder.
program="${exec_line#\"}"
program="${program%\"}"
cd "$work"
out="$("$program" --validate 2>&1)" || fail "the installed program rejects its content: $out"
[ "$out" = "content OK: $prefix/share/throngway/content" ] || fail "the installed program read other content: $out"
out="$("$program" --headless --frames 30 --data-dir "$work/data" 2>&1)" || fail "the installed program did not run: $out"
grep -q "30 frames" <<<"$out" || fail "the installed program's run ended early: $out"
echo "install_test: OK ($prefix)"
