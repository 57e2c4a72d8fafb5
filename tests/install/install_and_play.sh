#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere, and
# plays from there: the data check and a short headless bot session must pass
# with the working directory and the build tree both out of the game's reach.
#   install_and_play.sh BUILD_DIR COMMAND SOURCE_DIR [EMULATOR...]
# (the emulator runs the game when the build is for another processor)
set -euo pipefail
build=$1 command=$2 source=$3
shift 3
emulator=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/runner-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
mv "$work/first" "$work/moved"
prefix=$work/moved
game=$prefix/bin/$command

[ -x "$game" ] || fail "no $game"
[ -d "$prefix/share/$command/Resources/Text" ] || fail "no installed Resources"
desktop=$prefix/share/applications/$command.desktop
grep -qx "Exec=$command" "$desktop" || fail "$desktop does not start $command"
grep -qx "Icon=$command" "$desktop" || fail "$desktop does not name the icon $command"
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$command.png
  # A PNG's width and height sit in bytes 16-23 of its header chunk.
  head=$(od -An -tx1 -j16 -N8 "$icon" 2>/dev/null | tr -d ' \n') || fail "no icon $icon"
  [ "$head" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "$icon is not ${size}x${size} ($head)"
done
# The source tree's data folder must not be baked into the game.
if grep -qaF "$source/Resources" "$game"; then fail "$game names $source/Resources"; fi

cd "$work"  # nothing here is called Resources
out=$("${emulator[@]}" "$game" --check-data 2>&1) || { echo "$out" | tail -5; fail "--check-data from the install"; }
echo "$out" | tail -1 | grep -q "resources checked, 0 errors" || fail "--check-data: $(echo "$out" | tail -1)"

out=$("${emulator[@]}" "$game" --headless --autoplay --summary --seconds 20 --seed 3 --data-dir "$work/data" 2>&1) ||
  { echo "$out" | tail -5; fail "headless session from the install"; }
echo "$out" | grep -q '"frames":1200' || fail "the session did not run its 1200 frames: $out"
[ -e "$work/data/playerdata.0" ] || ls "$work/data" | grep -q playerdata || fail "the session saved no profile in $work/data"

# Without its data the installed game says where it looked.
mv "$prefix/share/$command/Resources" "$work/hidden"
if out=$("${emulator[@]}" "$game" --check-data 2>&1); then fail "ran without its data"; fi
echo "$out" | grep -qF "$prefix/share/$command/Resources" || fail "the error does not name where it looked: $out"
echo "install test passed"
