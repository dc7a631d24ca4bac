#!/usr/bin/env bash
# Packs the already built tree with CPack and checks what the Debian packages hold:
#   check-package.sh <build folder> <scratch folder> <the source tree's settings file>
set -euo pipefail
build=$1
scratch=$2
source_settings=$3
rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }

failed=0
expect() {  # expect <package file> <path that must be in it>
    if ! grep -qxF "$2" "$scratch/$(basename "$1").list"; then
        echo "missing in $(basename "$1"): $2"
        failed=1
    fi
}
refuse() {  # refuse <package file> <path that must not be in it>
    if grep -qxF "$2" "$scratch/$(basename "$1").list"; then
        echo "unexpected in $(basename "$1"): $2"
        failed=1
    fi
}

main=$(ls "$scratch"/zentrovia_*.deb)
card=$(ls "$scratch"/zentrovia-simulated-card_*.deb)
for deb in "$main" "$card"; do
    dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' >"$scratch/$(basename "$deb").list"
done

for file in Zentrovia ZentroviaGuardian ZentroviaUpdate ZentroviaUpdate2.0 Zentrovia.xml libzentrovia-nvidia.so \
    ImageRes/main.png font/NEWSGOTL.ttf; do
    expect "$main" "/opt/zentrovia/$file"
done
expect "$main" /usr/share/applications/zentrovia.desktop
expect "$main" /usr/share/icons/hicolor/128x128/apps/zentrovia.png
refuse "$main" /opt/zentrovia/libzentrovia-simgpu.so
expect "$card" /opt/zentrovia/libzentrovia-simgpu.so
expect "$card" /opt/zentrovia/simgpu.xml
# The command line on PATH, leading into the installation folder, and its manual page.
expect "$main" /opt/zentrovia/zentroviactl
expect "$main" /usr/bin/zentroviactl
expect "$main" /usr/share/man/man1/zentroviactl.1.gz
# Nothing outside the installation folder but the desktop files, the command line's link and manual page, the
# service's units, configuration and polkit action, and
# the package's documents.
if grep -v -e '^/opt/zentrovia' -e '^/usr/share/\(applications\|icons\|doc\|lintian\)' -e '^/usr/share$' \
    -e '^/usr/bin\(/zentroviactl\)\?$' -e '^/usr/share/man\(/man1\(/zentroviactl.1.gz\)\?\)\?$' \
    -e '^/usr$' -e '^/opt$' -e '^$' -e '^/etc\(/zentrovia\(/zentroviad.conf\)\?\)\?$' \
    -e '^/lib\(/systemd\(/system\(/zentroviad.\(socket\|service\)\)\?\)\?\)\?$' \
    -e '^/usr/share/polkit-1' "$scratch"/*.list; then
    echo "files outside the expected folders (above)"
    failed=1
fi
depends() {  # depends <package file> <package it must depend on> <what is wrong otherwise>
    if ! dpkg-deb --field "$1" Depends | grep -q "$2"; then
        echo "$3: $(dpkg-deb --field "$1" Depends)"
        failed=1
    fi
}
depends "$main" fonts-liberation2 "the settings dialog's font is not a dependency"
depends "$main" libqt6widgets6 "the dependencies were not taken from the shared libraries"

mkdir -p "$scratch/unpacked"
dpkg-deb -x "$main" "$scratch/unpacked"
desktop-file-validate "$scratch/unpacked/usr/share/applications/zentrovia.desktop" || failed=1
if [ "$(readlink "$scratch/unpacked/usr/bin/zentroviactl")" != /opt/zentrovia/zentroviactl ]; then
    echo "/usr/bin/zentroviactl does not lead to /opt/zentrovia/zentroviactl"
    failed=1
fi

# The package's settings never check for updates themselves and match the source tree's in everything else.
shipped_settings="$scratch/unpacked/opt/zentrovia/Zentrovia.xml"
if [ "$(grep -c '<UpadteCheck>0</UpadteCheck>' "$shipped_settings")" != 1 ]; then
    echo "the package's settings do not hold UpadteCheck 0: $(grep UpadteCheck "$shipped_settings")"
    failed=1
fi
if ! diff <(grep -v '<UpadteCheck>' "$source_settings") <(grep -v '<UpadteCheck>' "$shipped_settings"); then
    echo "the package's settings differ from $source_settings in more than UpadteCheck (above)"
    failed=1
fi
# The tuning service: its program, units, configuration (a conffile) and polkit action; the units verify, and
# lintian finds nothing to say about the package.
for file in /opt/zentrovia/zentroviad /lib/systemd/system/zentroviad.socket /lib/systemd/system/zentroviad.service \
    /etc/zentrovia/zentroviad.conf /usr/share/polkit-1/actions/org.zentrovia.tune.policy; do
    expect "$main" "$file"
done
mkdir -p "$scratch/control"
dpkg-deb -e "$main" "$scratch/control"
grep -qxF /etc/zentrovia/zentroviad.conf "$scratch/control/conffiles" || { echo "the configuration is no conffile"; failed=1; }
for script in postinst prerm postrm; do
    grep -q deb-systemd- "$scratch/control/$script" || { echo "$script does not use deb-systemd-helper/-invoke"; failed=1; }
done
if command -v systemd-analyze >/dev/null; then
    # Verified in the unpacked tree (so ExecStart names a real program), beside the system's own units that the
    # package's units lean on (sockets.target, sysinit.target ...).
    cp -an /lib/systemd/system/. "$scratch/unpacked/lib/systemd/system/"
    # It warns of an unknown key but still ends with 0, so any word from it counts as a fault.
    verified=$(systemd-analyze verify --man=no --root="$scratch/unpacked" zentroviad.socket zentroviad.service 2>&1) &&
        [ -z "$verified" ] || { echo "$verified"; echo "systemd-analyze verify found faults in the units (above)"; failed=1; }
fi
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$main" || { echo "lintian is not clean (above)"; failed=1; }
fi
exit $failed
