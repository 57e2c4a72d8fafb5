#!/usr/bin/env bash
# Builds the Debian package and proves it on a fresh Debian 12: installs it
# with apt-get into a root made by debootstrap, then starts the game from its
# command there, headless and in a window under Xvfb. Needs root (chroot) and
# the Debian mirror. Exit 0 only when every step passed.
#
#   scripts/deb-proof.sh            build, package, prove
#   KEEP_ROOT=1 scripts/deb-proof.sh   leave the proof root for a look
#
# The pristine root is made once and kept in $ROOT_CACHE (default
# /var/cache/timberline-dash-proof); each proof runs in a fresh copy of it.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

cache=${ROOT_CACHE:-/var/cache/timberline-dash-proof}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
build=build-deb
command=timberline-dash

step() { echo "== $*"; }
fail() { echo "deb-proof: FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap and chroot)"
scripts/setup.sh
for tool in debootstrap; do
  command -v $tool >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $tool
done

step "building the package"
cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DRUNNER_TESTS=OFF -DRUNNER_BENCH=OFF >/dev/null
cmake --build $build -j"$(nproc)"
(cd $build && rm -f ./*.deb && cpack -G DEB >cpack.log) || { cat $build/cpack.log; fail "cpack"; }
deb=$(ls $build/${command}_*.deb)
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -E 'bin/|\.desktop|48x48|Resources/Text/$'

step "a fresh Debian 12 root"
if [ ! -d "$cache/bookworm-base" ]; then
  mkdir -p "$cache"
  rm -rf "$cache/base.tmp"
  debootstrap --variant=minbase bookworm "$cache/base.tmp" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log"; fail "debootstrap"; }
  mv "$cache/base.tmp" "$cache/bookworm-base"
fi
root=$(mktemp -d /tmp/timberline-dash-proof.XXXXXX)
cleanup() {
  for m in dev/pts dev proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  if [ -z "${KEEP_ROOT:-}" ]; then rm -rf "$root"; else echo "proof root kept in $root"; fi
}
trap cleanup EXIT
cp -a "$cache/bookworm-base/." "$root/"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

step "apt-get install ./$(basename "$deb")"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./tmp/$(basename "$deb")" >"$root/tmp/apt.log" 2>&1 ||
  { tail -30 "$root/tmp/apt.log"; fail "apt-get install of the package"; }
in_root dpkg -s $command | grep -E '^(Status|Depends|Recommends):'
[ -x "$root/usr/bin/$command" ] || fail "no /usr/bin/$command"
[ -f "$root/usr/share/applications/$command.desktop" ] || fail "no desktop entry"
[ -f "$root/usr/share/icons/hicolor/256x256/apps/$command.png" ] || fail "no icon"

step "headless, from its command"
in_root sh -c "cd / && $command --check-data | tail -1" | tee "$root/tmp/check.txt"
grep -q "resources checked, 0 errors" "$root/tmp/check.txt" || fail "--check-data in the root"
in_root sh -c "cd / && $command --headless --autoplay --summary --seconds 30 --seed 7" | tee "$root/tmp/headless.txt"
grep -q '"frames":1800' "$root/tmp/headless.txt" || fail "the headless session did not run to its end"

step "in a window under Xvfb"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils \
  >"$root/tmp/apt-x.log" 2>&1 || { tail -20 "$root/tmp/apt-x.log"; fail "installing Xvfb in the root"; }
cat >"$root/tmp/window.sh" <<EOF
set -eu
Xvfb :199 -screen 0 720x1280x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=\$!
trap 'kill \$xvfb' EXIT
for i in \$(seq 50); do xwininfo -root -display :199 >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=:199 SDL_AUDIODRIVER=dummy
# A real window (not SDL's offscreen driver) drawing frames and saving one.
$command --screenshot /tmp/window.png --frames 90 --size 540x960 2>/tmp/shot.err
# The game itself, bot playing, left running a few seconds then asked to stop.
$command --autoplay --size 540x960 --data-dir /tmp/save 2>/tmp/window.err &
game=\$!
sleep 6
kill -0 \$game
xwininfo -root -tree | grep -i 'timberline' || { echo "no game window"; exit 1; }
kill -TERM \$game
wait \$game
if grep -q 'running headless' /tmp/window.err; then cat /tmp/window.err; exit 1; fi
ls /tmp/save
EOF
in_root sh /tmp/window.sh || { cat "$root/tmp/window.err" "$root/tmp/shot.err" 2>/dev/null; fail "the game in a window"; }
cp "$root/tmp/window.png" "$build/proof-window.png"
echo "the window's frame: $build/proof-window.png"

echo "deb-proof: passed ($(basename "$deb") installed and played on a fresh Debian 12)"
