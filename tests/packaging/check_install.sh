#!/bin/sh
# Installs the build into a scratch root as a package would, and checks that the desktop finds a valid
# entry, its icons and valid AppStream metadata there, help without a display and a manual page naming
# every option it lists, and that the stand-in daemon stays out.
#   check_install.sh BUILD_DIR
set -eu
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

usr=$root/usr
for file in bin/veltrane-qovr share/applications/veltrane-qovr.desktop \
  share/icons/hicolor/48x48/apps/veltrane-qovr.png share/icons/hicolor/128x128/apps/veltrane-qovr.png \
  share/icons/hicolor/256x256/apps/veltrane-qovr.png share/metainfo/net.veltrane.qovr.metainfo.xml \
  share/doc/veltrane-qovr/copyright share/doc/veltrane-qovr/changelog.gz share/man/man1/veltrane-qovr.1.gz; do
  [ -f "$usr/$file" ] || { echo "missing: $file"; exit 1; }
done
[ ! -e "$usr/bin/rarezudov-sim" ] || { echo "the stand-in daemon was installed"; exit 1; }
desktop-file-validate "$usr/share/applications/veltrane-qovr.desktop"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/net.veltrane.qovr.metainfo.xml"
manual=$(gzip -dc "$usr/share/man/man1/veltrane-qovr.1.gz" | sed 's/\\-/-/g')
# Help is asked for in terminals without a display too, and a mistyped option or the lack of a display
# must end with a message there rather than a crash.
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/veltrane-qovr" "$@"; }
help=$(headless --help)
for call in --no-such-option --daemon-socket ""; do
  status=0
  message=$(headless $call 2>&1) || status=$?
  [ "$status" -eq 1 ] && [ -n "$message" ] || { echo "'veltrane-qovr $call' without a display ended with $status"; exit 1; }
done
for option in $(echo "$help" | grep -o -- '--[a-z-]*'); do
  echo "$manual" | grep -q -- "$option" || { echo "the manual page lacks $option"; exit 1; }
done
echo "install checked"
