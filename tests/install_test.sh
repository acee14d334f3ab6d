#!/usr/bin/env bash
# Installation and the Debian package, as a user's machine gets them:
#  1. `cmake --install` into a scratch prefix: the two programs in bin/, the desktop entry, the
#     AppStream metainfo, the icon in every hicolor size and as SVG, the manual pages, the
#     copyright and the changelog; both programs' --version and --help;
#  2. the desktop entry and the metainfo checked, and validated by desktop-file-validate and
#     appstreamcli where those are installed; the schedule's file type known to xdg-mime once the
#     MIME database is updated from the installed package;
#  3. `cpack -G DEB`: the package's name, maintainer, dependencies (each one met on this machine)
#     and contents (the very files of step 1); lintian finds no error in it (where installed);
#  4. the package installed by dpkg into a scratch root, the program started there from its
#     desktop entry (on an X server as on a Wayland desktop with XWayland, where Xvfb is
#     installed; offscreen otherwise), and the package removed again without a trace.
#   tests/install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
id=invalid.paintcalc.paintcalc
scratch=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
ok() { echo "ok: $*"; }

# Width and height of a PNG file, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() { sed -n "/^\[Desktop Entry\]/,/^\[/{s/^$2=//p}" "$1" | head -1; }

# --- 1. cmake --install -------------------------------------------------------------------
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; fail "cmake --install"; }
for program in paintcalc paintcalc-cli; do
    [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
done
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[[ -f $desktop ]] || fail "no desktop entry share/applications/$id.desktop"
[[ -f $metainfo ]] || fail "no metainfo share/metainfo/$id.metainfo.xml"
for size in 16 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [[ -f $icon ]] || fail "no ${size}x${size} icon"
    [[ $(png_size "$icon") == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
[[ -f $svg ]] && grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "no scalable SVG icon"
for page in paintcalc paintcalc-cli; do
    man=$prefix/share/man/man1/$page.1.gz
    [[ -f $man ]] || fail "no manual page $page(1)"
    gzip -t "$man" || fail "$page.1.gz is no gzip file"
    zcat "$man" | grep -q "^\.TH $(tr a-z A-Z <<<"$page") 1 " || fail "$page.1.gz is not the manual page of $page(1)"
done
zcat "$prefix/share/man/man1/paintcalc-cli.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "paintcalc-cli(1) gives no exit status"
[[ -f $prefix/share/doc/paintcalc/copyright ]] || fail "no share/doc/paintcalc/copyright"
zcat "$prefix/share/doc/paintcalc/changelog.gz" | head -1 | grep -q "^paintcalc ($(sed -n 's/^project(paintcalc VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt"))" ||
    fail "the changelog's first entry is not this version"
version=$("$prefix/bin/paintcalc" --version) || fail "paintcalc --version failed"
[[ $version =~ ^paintcalc\ [0-9]+\.[0-9]+ ]] || fail "paintcalc --version printed '$version'"
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/paintcalc" --help | grep -q '^Usage: paintcalc' || fail "paintcalc --help"
module=$(find "$prefix/lib" -path '*/paintcalc/libpaintcalc-schedule.so' -type f | head -1)
[[ -n $module ]] || fail "the schedule module is not installed in the library folder's paintcalc/"
ok "cmake --install: bin/paintcalc, bin/paintcalc-cli, the schedule module, desktop entry, metainfo, icons 16 to 256 and SVG, man pages, copyright, changelog; $version"

# --- 2. desktop entry and metainfo --------------------------------------------------------
[[ $(desktop_value "$desktop" 'Name\[ru\]') == "Velmori Калькулятор окраски" ]] || fail "Name[ru] is not the program's title"
[[ $(desktop_value "$desktop" 'Comment\[ru\]') == Площадь\ окраски* ]] || fail "Comment[ru] is not Russian"
categories=$(desktop_value "$desktop" Categories)
[[ ";$categories" == *";Office;"* || ";$categories" == *";Engineering;"* ]] || fail "Categories=$categories"
[[ $(desktop_value "$desktop" Icon) == "$id" ]] || fail "the entry's icon is not $id"
exec_line=$(desktop_value "$desktop" Exec)
exec_program=${exec_line%% *}
[[ -x $prefix/bin/$exec_program ]] || fail "Exec=$exec_line names no installed program"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
grep -q '<screenshot type="default">' "$metainfo" || fail "metainfo has no default screenshot"
grep -q '<image>https://.*\.png</image>' "$metainfo" || fail "metainfo's screenshot has no image"
ok "desktop entry: Russian name and comment, Office/Engineering, icon, Exec=$exec_line; metainfo launches it, with a screenshot"

if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [[ -z $out ]] || fail "desktop-file-validate: $out"
    ok "desktop-file-validate"
else
    echo "skipped: desktop-file-validate is not installed (package desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
    ok "appstreamcli validate --no-net"
else
    echo "skipped: appstreamcli is not installed (package appstream)"
fi

# --- 2b. the schedule's file type ---------------------------------------------------------
mime_package=$prefix/share/mime/packages/$id.xml
[[ -f $mime_package ]] || fail "no MIME package share/mime/packages/$id.xml"
[[ $(desktop_value "$desktop" MimeType) == "application/x-paintcalc-schedule;" ]] || fail "MimeType=$(desktop_value "$desktop" MimeType)"
[[ " $exec_line " == *" %f "* ]] || fail "Exec=$exec_line does not take the file (%f)"
grep -q '<mediatype>application/x-paintcalc-schedule</mediatype>' "$metainfo" || fail "metainfo does not provide the file type"
if command -v update-mime-database >/dev/null && command -v xdg-mime >/dev/null; then
    # The database is built apart, so that the installed tree stays what the package holds.
    data=$scratch/data
    mkdir -p "$data/mime/packages" "$scratch/files"
    cp "$mime_package" "$data/mime/packages/"
    update-mime-database "$data/mime" || fail "update-mime-database rejects $id.xml"
    printf '{\n  "format": "paintcalc-schedule",\n  "version": 1,\n  "rows": []\n}\n' >"$scratch/files/дом.paintcalc"
    cp "$scratch/files/дом.paintcalc" "$scratch/files/no-extension"
    printf '{"format": "something-else"}\n' >"$scratch/files/other.json"
    # How a desktop asks: the generic way (File::MimeInfo's mimetype) and GNOME's (gio).
    desktops=()
    command -v mimetype >/dev/null && desktops+=(generic)
    command -v gio >/dev/null && desktops+=(GNOME)
    ((${#desktops[@]} > 0)) || fail "neither mimetype (libfile-mimeinfo-perl) nor gio (libglib2.0-bin) is installed"
    for desktop_name in "${desktops[@]}"; do
        query() {
            env -u XDG_CURRENT_DESKTOP ${2:+XDG_CURRENT_DESKTOP=$2} GIO_USE_VFS=local XDG_DATA_HOME="$data" \
                XDG_DATA_DIRS="$data:/usr/share" xdg-mime query filetype "$1" 2>/dev/null
        }
        [[ $desktop_name == generic ]] && as= || as=$desktop_name
        for f in дом.paintcalc no-extension; do
            got=$(query "$scratch/files/$f" "$as")
            [[ $got == application/x-paintcalc-schedule ]] || fail "xdg-mime ($desktop_name) gives $f the type '$got'"
        done
        got=$(query "$scratch/files/other.json" "$as")
        [[ $got != application/x-paintcalc-schedule ]] || fail "xdg-mime ($desktop_name) takes any JSON file for a schedule"
    done
    ok "file type: *.paintcalc and a schedule without the extension are application/x-paintcalc-schedule to xdg-mime (${desktops[*]}); other JSON is not"
else
    echo "skipped: update-mime-database or xdg-mime is not installed (packages shared-mime-info, xdg-utils)"
fi

# --- 3. the Debian package ----------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$scratch/pkg") >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }
debs=("$scratch"/pkg/paintcalc_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no single paintcalc_*.deb"
deb=${debs[0]}
[[ $(dpkg-deb -f "$deb" Package) == paintcalc ]] || fail "package name $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Maintainer) == "paintcalc developers <dev@paintcalc.invalid>" ]] || fail "maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libjpeg62-turbo fonts-liberation qt6-translations-l10n; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] || fail "Depends lacks $needed: $depends"
done
# Every dependency names a real package that is installed here at a version it accepts.
printf 'Source: paintcalc\n\nPackage: paintcalc\nArchitecture: any\n' >"$scratch/control"
dpkg-checkbuilddeps -d "$depends" "$scratch/control" || fail "dependencies not met on this machine: $depends"
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-wayland* ]] || fail "the package does not recommend qt6-wayland"
ok "package $(basename "$deb"): Depends: $depends; Recommends: $(dpkg-deb -f "$deb" Recommends)"

if command -v lintian >/dev/null; then
    # lintian's own verdict; errors fail, warnings are shown.
    lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
    if grep -q '^E: ' "$scratch/lintian.log"; then
        cat "$scratch/lintian.log"
        fail "lintian reports errors"
    fi
    sed 's/^/lintian: /' "$scratch/lintian.log"
    ok "lintian: no errors"
else
    echo "skipped: lintian is not installed (package lintian)"
fi

(cd "$prefix" && find . -type f | sed 's|^\./|./usr/|' | sort) >"$scratch/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$scratch/packaged.txt"
diff -u "$scratch/installed.txt" "$scratch/packaged.txt" || fail "the package's files differ from cmake --install's"
ok "the package holds exactly the installed files, under /usr"

# --- 4. installed by dpkg into a scratch root, started from its desktop entry, removed -----
root=$scratch/root
mkdir -p "$root"/var/lib/dpkg/{info,updates,triggers}
touch "$root"/var/lib/dpkg/{status,available}
# The scratch root's package database knows none of the libraries: they are this machine's.
dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log"; fail "dpkg -i into a scratch root"; }
[[ $(dpkg-query --root="$root" -W -f='${Status}' paintcalc) == "install ok installed" ]] || fail "not installed"
[[ $("$root/usr/bin/paintcalc-cli" --list | wc -l) == 26 ]] || fail "the installed paintcalc-cli does not list 26 calculators"
# The installed program finds its schedule module (the sheet as a PDF goes through it).
schedule_file=$(cd "$(dirname "$0")/.." && pwd)/docs/example-house.paintcalc
env -u DISPLAY "$root/usr/bin/paintcalc" --export-pdf "$schedule_file" "$scratch/house.pdf" 2>"$scratch/pdf.log" ||
    { cat "$scratch/pdf.log"; fail "the installed paintcalc --export-pdf (its schedule module)"; }
ok "the installed program loads its schedule module"
entry=$root/usr/share/applications/$id.desktop
command_line=$(desktop_value "$entry" Exec | sed 's/ *%[a-zA-Z]//g')
read -r -a argv <<<"$command_line"
argv[0]=$root/usr/bin/${argv[0]}
runtime=$scratch/runtime
mkdir -m 700 "$runtime"

if command -v Xvfb >/dev/null && command -v xwininfo >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.1; done
    [[ -s $scratch/display ]] || { cat "$scratch/xvfb.log"; fail "Xvfb did not start"; }
    display=:$(head -1 "$scratch/display")
    # A Wayland desktop with XWayland: no Wayland compositor answers, so only X can show it.
    env -u QT_QPA_PLATFORM DISPLAY="$display" WAYLAND_DISPLAY=wayland-paintcalc-test XDG_SESSION_TYPE=wayland \
        XDG_RUNTIME_DIR="$runtime" "${argv[@]}" >"$scratch/program.log" 2>&1 &
    program=$!
    pids+=("$program")
    shown=
    for _ in $(seq 100); do
        if DISPLAY=$display xwininfo -root -tree 2>/dev/null |
            grep -q '"Velmori Калькулятор окраски": ("paintcalc" "paintcalc")'; then
            shown=yes
            break
        fi
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n $shown ]] || { cat "$scratch/program.log"; fail "the main window did not appear on the X server"; }
    kill -0 "$program" 2>/dev/null || fail "the program ended by itself"
    ok "started from its desktop entry on a Wayland desktop with XWayland: the main window is shown"
else
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "${argv[@]}" >"$scratch/program.log" 2>&1 &
    program=$!
    pids+=("$program")
    sleep 3
    kill -0 "$program" 2>/dev/null || { cat "$scratch/program.log"; fail "the program ended by itself"; }
    ok "started from its desktop entry (offscreen; Xvfb and xwininfo are not installed)"
fi
kill "$program"
wait "$program" 2>/dev/null || true

dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -r paintcalc >>"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log"; fail "dpkg -r"; }
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[[ -z $left ]] || fail "files left after removal: $left"
ok "installed into a scratch root by dpkg, and removed again without a trace"
echo "install test: passed"
