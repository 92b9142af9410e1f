#!/usr/bin/env bash
# Cases for what `cmake --install` and `cpack -G DEB` deliver: the installed files, the xscreensaver
# descriptor against the program's own option checks, the desktop entries, the man page, the .deb
# (contents, dependencies, install and purge in a scratch root).
#   install_cases.sh CASE BUILD SOURCE MODULE_DIR (the modules' folder under the prefix)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
build=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
module_dir=$4

# The files an install holds, one a line, sorted (expected_files.txt, with the module's folder).
expected_files() { sed "s|@MODULE_DIR@|$module_dir|" "$here/expected_files.txt"; }

# Installs the build into the staging folder $stage.
install_stage() {
  stage=$work/stage
  cmake --install "$build" --prefix "$stage" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
}

# Makes the packages of generator $2 from build folder $1 into $work/pack. CPack first runs make's
# `preinstall` in that folder; on failure its output is shown too.
make_packages() {
  (cd "$1" && cpack -G "$2" -B "$work/pack" >"$work/cpack.log" 2>&1) && return
  local log
  for log in $(find "$work/pack" -name PreinstallOutput.log 2>/dev/null); do
    echo "--- $log (last 30 lines)"
    tail -30 "$log"
  done
  fail "cpack: $(cat "$work/cpack.log")"
}

# Files and links under $1, one a line, relative, sorted; a link shows its target.
listing() { (cd "$1" && find . \( -type l -printf '%P -> %l\n' \) -o \( -type f -printf '%P\n' \) | LC_ALL=C sort); }

# True when the program accepts these saver options: without a display it gets past them and stops
# at the display (exit 1, the X11 line); a refused option exits 2 before that.
accepted() {
  (unset DISPLAY; "$stage/bin/mirte" "$@" >"$work/out" 2>"$work/err")
  local code=$?
  [ "$code" = 1 ] && grep -q '^mirte: X11: ' "$work/err"
}
refused() {
  (unset DISPLAY; "$stage/bin/mirte" "$@" >"$work/out" 2>"$work/err")
  local code=$?
  [ "$code" = 2 ] && [ "$(wc -l <"$work/err")" = 1 ]
}

case_files() {
  install_stage
  listing "$stage" >"$work/got.txt"
  diff -u <(expected_files) "$work/got.txt" || fail "installed files differ from the expected list"
  [ -x "$stage/bin/mirte" ] || fail "bin/mirte is not executable"
  expect_eq "$(readlink -f "$stage/libexec/xscreensaver/mirte")" "$(readlink -f "$stage/bin/mirte")" "xscreensaver's program"
  "$stage/libexec/xscreensaver/mirte" --version >"$work/out" || fail "the program through xscreensaver's link"
  expect_eq "$(cat "$work/out")" "mirte $("$build/mirte" --version | cut -d' ' -f2)" "--version through the link"
  # The xsecurelock module runs the installed program with --root, whatever the prefix.
  module=$stage/libexec/xsecurelock/saver_mirte
  [ -x "$module" ] || fail "saver_mirte is not executable"
  sh -n "$module" || fail "saver_mirte is not a valid shell script"
  grep -qxF "exec '$stage/bin/mirte' --root" "$module" || fail "saver_mirte does not run the installed program: $(cat "$module")"
  # A prefix moved at install time reaches every file that names a path.
  grep -qxF "Exec=$stage/libexec/xscreensaver/mirte --root" "$stage/share/applications/screensavers/mirte.desktop" ||
    fail "the saver's desktop entry names another program"
  # Icons: the sizes their folders say, the chick's yellow in each, and the committed files are
  # what the script makes from the XPM icons.
  for size in 16 32 48 256; do
    icon=$stage/share/icons/hicolor/${size}x${size}/apps/mirte.png
    expect_eq "$(identify -format '%wx%h' "$icon")" "${size}x${size}" "icon size"
    [ "$(identify -format '%[channels]' "$icon")" = srgba ] || fail "the ${size} px icon has no transparency"
    convert "$icon" -alpha off "$work/opaque.png"
    [ "$(count_colour "$work/opaque.png" FFFF00)" -gt $((size * size / 4)) ] || fail "no chick in the ${size} px icon"
  done
  python3 "$source_dir/tools/xpm_to_png.py" "$work/icons" || fail "xpm_to_png.py failed"
  for size in 16 32 48 256; do
    cmp "$work/icons/mirte-$size.png" "$source_dir/resources/linux/icons/mirte-$size.png" ||
      fail "resources/linux/icons/mirte-$size.png is not what tools/xpm_to_png.py makes"
  done
  # A second install over the first changes nothing in the list.
  install_stage
  listing "$stage" | diff -u <(expected_files) - || fail "a second install changed the files"
}

case_descriptor() {
  install_stage
  xml=$stage/share/xscreensaver/config/mirte.xml
  xmllint --noout "$xml" || fail "the descriptor is not well-formed XML"
  expect_eq "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" mirte "screensaver name"
  [ -n "$(xmllint --xpath 'string(/screensaver/_description)' "$xml" | tr -d '[:space:]')" ] || fail "no description"
  command_arg=$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")
  expect_eq "${command_arg%% *}" --root "the command's first argument"
  # xscreensaver leaves out a number at its default, so the command carries every default first.
  expect_eq "$(xmllint --xpath 'name(/screensaver/*[1])' "$xml")" command "the descriptor's first element"
  # Every number control: its ends and default are accepted, one step beyond either end refused,
  # so the panel offers exactly what the program takes.
  numbers=$(xmllint --xpath 'count(/screensaver//number)' "$xml")
  expect_eq "$numbers" 2 "number controls"
  for i in $(seq 1 "$numbers"); do
    n="(/screensaver//number)[$i]"
    arg=$(xmllint --xpath "string($n/@arg)" "$xml")
    low=$(xmllint --xpath "string($n/@low)" "$xml")
    high=$(xmllint --xpath "string($n/@high)" "$xml")
    default=$(xmllint --xpath "string($n/@default)" "$xml")
    flag=${arg% %}
    expect_eq "$(echo " $command_arg " | grep -c -- " ${arg/\%/$default} ")" 1 "'${arg/\%/$default}' in the command"
    for v in "$low" "$high" "$default"; do
      accepted $command_arg "$flag" "$v" || fail "'$flag $v' from the descriptor refused: $(cat "$work/err")"
    done
    for v in $((low - 1)) $((high + 1)); do
      refused $command_arg "$flag" "$v" || fail "'$flag $v' outside the descriptor's range not refused: $(cat "$work/err")"
    done
  done
  # Every background choice passes its option, the default one too; every scale choice but "the
  # screen's own" (no option is auto) passes its option.
  expect_eq "$(xmllint --xpath 'count(/screensaver//select[@id="background"]/option[@arg-set])' "$xml")" 3 \
    "background choices with an option"
  expect_eq "$(xmllint --xpath 'count(/screensaver//select[@id="scale"]/option[not(@arg-set)])' "$xml")" 1 \
    "scale choices without an option"
  sets=$(xmllint --xpath 'count(/screensaver//select/option[@arg-set])' "$xml")
  for i in $(seq 1 "$sets"); do
    set_args=$(xmllint --xpath "string((/screensaver//select/option[@arg-set])[$i]/@arg-set)" "$xml")
    # shellcheck disable=SC2086 # an arg-set is words
    accepted $command_arg $set_args || fail "'$set_args' from the descriptor refused: $(cat "$work/err")"
  done
}

case_desktop() {
  install_stage
  for entry in share/applications/screensavers/mirte.desktop share/applications/mirte-settings.desktop; do
    desktop-file-validate "$stage/$entry" >"$work/v.txt" 2>&1; code=$?
    # Hints are advice (a saver's own category is not a registered main one); errors and warnings fail.
    if [ "$code" -ne 0 ] || grep -qE ': (error|warning): ' "$work/v.txt"; then
      fail "$entry: $(cat "$work/v.txt")"
    fi
    icon=$(sed -n 's/^Icon=//p' "$stage/$entry")
    [ -f "$stage/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "$entry names icon '$icon' that is not installed"
  done
  grep -qxF 'Exec=mirte /c' "$stage/share/applications/mirte-settings.desktop" || fail "the settings entry does not open the dialog"
}

case_man() {
  install_stage
  page=$stage/share/man/man6/mirte.6.gz
  gzip -t "$page" || fail "the man page is not gzip"
  MANWIDTH=250 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man failed: $(cat "$work/man.err")"
  [ ! -s "$work/man.err" ] || fail "man warnings: $(cat "$work/man.err")"
  zcat "$page" | grep -q '@[A-Z_]*@' && fail "placeholders left in the man page"
  for text in NAME SYNOPSIS MODES "HOST FLAGS" OPTIONS "SETTINGS FILE" "EXIT STATUS" FILES ENVIRONMENT \
              --speed --count --background -window-id --root /c /p /a XSCREENSAVER_WINDOW XDG_CONFIG_HOME \
              MIRTE03.INI "$stage/libexec/xsecurelock/saver_mirte" "$stage/libexec/xscreensaver/mirte" \
              "$stage/$module_dir/mirte-dialog.so"; do
    grep -qF -- "$text" "$work/man.txt" || fail "the man page lacks '$text'"
  done
}

case_deb() {
  # The package: named from the project's version, the same files under /usr, and dependencies
  # on the packages of exactly the libraries the program links.
  version=$("$build/mirte" --version | cut -d' ' -f2)
  arch=$(dpkg --print-architecture)
  make_packages "$build" DEB
  deb=$work/pack/mirte_${version}_${arch}.deb
  [ -f "$deb" ] || fail "no $deb: $(ls "$work/pack")"
  expect_eq "$(dpkg-deb -f "$deb" Package)" mirte "Package"
  expect_eq "$(dpkg-deb -f "$deb" Version)" "$version" "Version"
  expect_eq "$(dpkg-deb -f "$deb" Architecture)" "$arch" "Architecture"
  mkdir "$work/tree"
  dpkg-deb -x "$deb" "$work/tree"
  sed 's|^|usr/|; s| -> \.\./\.\./bin/mirte$| -> ../../bin/mirte|' <(expected_files) >"$work/expected_deb.txt"
  listing "$work/tree" | diff -u "$work/expected_deb.txt" - || fail "the package's files differ from the install's"
  grep -qxF "Exec=/usr/libexec/xscreensaver/mirte --root" "$work/tree/usr/share/applications/screensavers/mirte.desktop" ||
    fail "the packaged desktop entry does not name /usr"
  grep -qxF "exec '/usr/bin/mirte' --root" "$work/tree/usr/libexec/xsecurelock/saver_mirte" || fail "the packaged module does not run /usr/bin/mirte"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  # The package names Depends lists, without versions or alternatives' bars.
  depends_on() { echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | grep -qxF "$1"; }
  needed=$(readelf -d "$work/tree/usr/bin/mirte" "$work/tree/usr/$module_dir/mirte-dialog.so" |
    sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
  [ -n "$needed" ] || fail "no shared libraries read from the program"
  for lib in $needed; do
    path=$(ldconfig -p | awk -v l="$lib" '$1 == l && /x86-64|AArch64|64bit/ {print $NF; exit}')
    [ -n "$path" ] || path=$(ldconfig -p | awk -v l="$lib" '$1 == l {print $NF; exit}')
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no package owns $lib ($path)"
    depends_on "$owner" || fail "$lib comes from $owner, which Depends lacks: $depends"
  done
  for package in libx11-6 libxext6 libx11-xcb1 libxcb1 libwayland-client0 libxft2 libfltk1.3 libstdc++6 libc6; do
    depends_on "$package" || fail "Depends lacks $package: $depends"
  done
  # Installed and purged with dpkg in a scratch root of its own: every file goes, nothing of the
  # machine's own is touched. (Its dependencies are the real system's, so they are not asked for.)
  root=$work/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
  : >"$root/var/lib/dpkg/status"
  dpkg_in_root=(dpkg --root="$root" --log=/dev/null --force-script-chrootless)
  # Another user may do this in a folder of their own too.
  [ "$(id -u)" = 0 ] || dpkg_in_root+=(--force-not-root)
  "${dpkg_in_root[@]}" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 ||
    fail "dpkg -i in the scratch root: $(cat "$work/dpkg.log")"
  listing "$root" | grep -v '^var/' | diff -u "$work/expected_deb.txt" - || fail "installed files in the scratch root"
  grep -q '^Package: mirte$' "$root/var/lib/dpkg/status" || fail "dpkg does not record mirte as installed"
  "${dpkg_in_root[@]}" --purge mirte >"$work/dpkg.log" 2>&1 ||
    fail "dpkg --purge in the scratch root: $(cat "$work/dpkg.log")"
  left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/*')
  [ -z "$left" ] || fail "left after purge: $left"
  ls "$root/var/lib/dpkg/info" | grep -q '^mirte\.' && fail "dpkg still knows mirte's files"
  grep -q '^Package: mirte$' "$root/var/lib/dpkg/status" && fail "dpkg still records mirte after purge"
  # On this machine apt would install it with every dependency resolved (a simulation: nothing changes).
  apt-get -s install "$deb" >"$work/apt.log" 2>&1 || fail "apt-get cannot install the package: $(cat "$work/apt.log")"
  grep -q '^Inst mirte ' "$work/apt.log" || fail "apt-get would not install mirte: $(cat "$work/apt.log")"
}


case_fonts() {
  # The dialog finds the Japanese face of every alternative of the package's Recommends that is
  # installed here (the package itself, or one that provides the virtual one), each alone in
  # fontconfig's view; with no Japanese face at all it finds none.
  probe=$build/mirte_font_probe
  recommends=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
  [ -n "$recommends" ] || fail "the package recommends nothing"
  echo "Recommends: $recommends"
  # fontconfig's view: only the folders given.
  only_fonts() {
    { echo '<?xml version="1.0"?><fontconfig>'
      for d in "$@"; do echo "<dir>$d</dir>"; done
      echo "<cachedir>$work/fc-cache</cachedir></fontconfig>"; } >"$work/fonts.conf"
  }
  tried=0
  for alternative in $(echo "$recommends" | tr '|,' '  '); do
    packages=$(dpkg-query -W -f='${Package}\t${Provides}\t${Status}\n' 2>/dev/null |
      awk -F'\t' -v a="$alternative" '$3 ~ / installed$/ && ($1 == a || (", " $2 ", ") ~ (", " a "[ ,]")) {print $1}')
    for package in $packages; do
      files=$(dpkg -L "$package" | grep -E '\.(ttf|otf|ttc)$' | while read -r f; do [ -L "$f" ] || echo "$f"; done)
      [ -n "$files" ] || continue
      # shellcheck disable=SC2046 # one folder a word
      only_fonts $(for f in $files; do dirname "$f"; done | sort -u)
      # shellcheck disable=SC2086 # one file a word
      families=$(fc-scan --format '%{family}\n' $files | tr ',' '\n')
      found=$(FONTCONFIG_FILE=$work/fonts.conf "$probe")
      echo "$alternative: $package: the dialog finds '$found'"
      [ -n "$found" ] && echo "$families" | grep -qxF "$found" ||
        fail "with $package alone the dialog finds '$found', not one of its faces: $(echo $families)"
      tried=$((tried + 1))
    done
  done
  [ "$tried" -ge 1 ] || fail "no alternative of '$recommends' is installed here"
  only_fonts "$work/none"
  expect_eq "$(FONTCONFIG_FILE=$work/fonts.conf "$probe")" "" "the face found with no font"
}

case_package_build() {
  # The build the packages are made from: the `package` preset's settings, in a folder of the test
  # build. All of it, as CPack's `preinstall` would build it: so the package cases find nothing left
  # to build there.
  (cd "$source_dir" && cmake --preset package -B "$build/package-build") >"$work/configure.log" 2>&1 ||
    fail "configure: $(tail -30 "$work/configure.log")"
  cmake --build "$build/package-build" -j2 >"$work/build.log" 2>&1 ||
    fail "build: $(tail -30 "$work/build.log")"
}

case_lintian() {
  # The .deb of the package build, as a distribution checks it: lintian --pedantic shows no tag at
  # all (no error, warning, information or pedantic tag). Root's test runs it as nobody: lintian
  # asks not to run as root.
  command -v lintian >/dev/null || { echo "SKIP: lintian is not installed"; exit 77; }
  make_packages "$build/package-build" DEB
  deb=$(echo "$work"/pack/mirte_*.deb)
  [ -f "$deb" ] || fail "no .deb: $(ls "$work/pack")"
  chmod 755 "$work" "$work/pack"
  chmod 644 "$deb"
  as_user=(env -i HOME=/nonexistent PATH=/usr/bin:/bin LC_ALL=C.UTF-8)
  [ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups -- "${as_user[@]}")
  "${as_user[@]}" lintian -I -E --pedantic --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
  code=$?
  cat "$work/lintian.txt"
  expect_eq "$code" 0 "lintian's exit code"
  [ ! -s "$work/lintian.txt" ] || fail "lintian: $(cat "$work/lintian.txt")"
  # The hardening is the package build's: the developer's build is not bound at start-up.
  readelf -d "$build/mirte" | grep -q BIND_NOW && fail "the developer's build has the package's link flags"
}

case_rpm() {
  # The RPM of the package build: the install's files under /usr, the one link, no folder but its
  # documentation's and its module's (the others belong to the system or the hosts), a requirement
  # for every library the program and its module link; it installs and erases with rpm in a scratch root.
  command -v rpmbuild >/dev/null || { echo "SKIP: rpmbuild is not installed"; exit 77; }
  version=$("$build/mirte" --version | cut -d' ' -f2)
  make_packages "$build/package-build" RPM
  rpm_file=$work/pack/mirte-$version-1.$(uname -m).rpm
  [ -f "$rpm_file" ] || fail "no $rpm_file: $(ls "$work/pack")"
  expect_eq "$(rpm -qp --qf '%{NAME} %{VERSION} %{LICENSE}' "$rpm_file")" "mirte $version MIT" "name, version, licence"
  rpm -qlp "$rpm_file" >"$work/rpm_list.txt" || fail "rpm -qlp"
  cat "$work/rpm_list.txt"
  rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES} %{FILELINKTOS}\n]' "$rpm_file" >"$work/rpm_modes.txt"
  sed 's|^|/usr/|; s| -> .*||' <(expected_files) >"$work/expected_rpm.txt"
  awk '$1 !~ /^d/ {print $2}' "$work/rpm_modes.txt" | LC_ALL=C sort | diff -u "$work/expected_rpm.txt" - ||
    fail "the RPM's files differ from the install's"
  diff -u "$work/expected_rpm.txt" <(grep -vxF -e "/usr/$module_dir" -e /usr/share/doc/mirte "$work/rpm_list.txt" | LC_ALL=C sort) ||
    fail "rpm -qlp differs from the install's files"
  expect_eq "$(awk '$1 ~ /^d/ {print $2}' "$work/rpm_modes.txt" | LC_ALL=C sort | tr '\n' ' ')" \
    "/usr/$module_dir /usr/share/doc/mirte " "the folders the RPM owns"
  expect_eq "$(awk '$1 ~ /^l/ {print $2 " -> " $3}' "$work/rpm_modes.txt")" \
    "/usr/libexec/xscreensaver/mirte -> ../../bin/mirte" "the RPM's link"
  rpm -qp --requires "$rpm_file" >"$work/requires.txt"
  for lib in $(readelf -d "$build/package-build/mirte" "$build/package-build/mirte-dialog.so" |
      sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
    grep -q "^$lib()" "$work/requires.txt" || fail "the RPM does not require $lib: $(cat "$work/requires.txt")"
  done
  root=$work/root
  mkdir -p "$root"
  rpm_in_root=(rpm --root="$root" --dbpath=/var/lib/rpm)
  "${rpm_in_root[@]}" --nodeps -i "$rpm_file" >"$work/rpm.log" 2>&1 || fail "rpm -i in the scratch root: $(cat "$work/rpm.log")"
  listing "$root" | grep -v '^var/' | sed 's|^|/|; s| -> .*||' | diff -u "$work/expected_rpm.txt" - ||
    fail "installed files in the scratch root"
  expect_eq "$("${rpm_in_root[@]}" -q mirte)" "mirte-$version-1.$(uname -m)" "the RPM database"
  "${rpm_in_root[@]}" -e mirte >"$work/rpm.log" 2>&1 || fail "rpm -e in the scratch root: $(cat "$work/rpm.log")"
  left=$(cd "$root" && find . -mindepth 1 -not -type d -not -path './var/*')
  [ -z "$left" ] || fail "left after rpm -e: $left"
}

e2e_main "$1"
