#!/usr/bin/env bash
# Makes what a Windows user downloads, in OUT_DIR:
#   mirte.scr                          the program, signed when a certificate is given (sign_windows.sh)
#   mirte-NAME_VERSION-x64.msi         the per-machine installer (wixl), signed likewise
#   mirte-NAME_VERSION-windows-x64.zip mirte.scr, README.txt and LICENSE.txt, for installing by hand
# windows_package.sh OUT_DIR SCR WXS ICON README LICENSE VERSION FILE_VERSION MANUFACTURER NAME_VERSION
#   VERSION is the installer's (three numbers), FILE_VERSION the one in the .scr's version information
#   (four numbers); NAME_VERSION goes into the file names.
set -euo pipefail
if [ $# -ne 10 ]; then
  echo "usage: windows_package.sh OUT_DIR SCR WXS ICON README LICENSE VERSION FILE_VERSION MANUFACTURER NAME_VERSION" >&2
  exit 2
fi
out=$1 scr=$2 wxs=$3 icon=$4 readme=$5 license=$6 version=$7 file_version=$8 manufacturer=$9 name_version=${10}
here=$(cd "$(dirname "$0")" && pwd)
msi=$out/mirte-$name_version-x64.msi
zip=$out/mirte-$name_version-windows-x64.zip

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$scr" "$work/mirte.scr"
sign_report=$("$here/sign_windows.sh" "$work/mirte.scr")
echo "$sign_report"

# wixl writes no version into the File table (it does not read the program's version information), so
# the file would count as unversioned, identified by a hash. The table gets the .scr's version and
# languages instead, as the system's own tools write it, and the hash row goes.
# wixl finds source files only by paths relative to the folder it runs in.
cp "$icon" "$work/mirte.ico"
(cd "$work" && wixl -a x64 -D "Version=$version" -D "Manufacturer=$manufacturer" -D Icon=mirte.ico -D Scr=mirte.scr \
  -o mirte.msi "$wxs")
mkdir "$work/tables"
msiinfo export "$work/mirte.msi" File | tr -d '\r' |
  awk -F '\t' -v OFS='\t' -v v="$file_version" 'NR > 3 && $3 == "mirte.scr" { $5 = v; $6 = "1033,1041" } { print }' \
    >"$work/tables/File.idt"
msiinfo export "$work/mirte.msi" MsiFileHash | tr -d '\r' | head -n 3 >"$work/tables/MsiFileHash.idt"
msibuild "$work/mirte.msi" -i "$work/tables/File.idt" -i "$work/tables/MsiFileHash.idt"
if ! msiinfo export "$work/mirte.msi" File | tr -d '\r' | awk -F '\t' -v v="$file_version" '$3 == "mirte.scr" && $5 == v { ok = 1 } END { exit !ok }'; then
  echo "windows_package.sh: the MSI's File table has no version $file_version for mirte.scr" >&2
  exit 1
fi
"$here/sign_windows.sh" "$work/mirte.msi"

# The zip's texts in Windows line ends, for every editor there.
mkdir "$work/zip"
cp "$work/mirte.scr" "$work/zip/mirte.scr"
if grep -q '^signed:' <<<"$sign_report"; then
  note="mirte.scr is signed (right-click it, Properties, Digital Signatures)."
else
  note="This mirte.scr is not signed: Windows may warn that its publisher is unknown."
fi
sed "s|%SIGNATURE%|$note|" "$readme" | sed 's/$/\r/' >"$work/zip/README.txt"
sed 's/$/\r/' "$license" >"$work/zip/LICENSE.txt"
rm -f "$zip"
(cd "$work/zip" && zip -q -X "$work/mirte.zip" mirte.scr README.txt LICENSE.txt)

mv "$work/mirte.scr" "$out/mirte.scr"
mv "$work/mirte.msi" "$msi"
mv "$work/mirte.zip" "$zip"
echo "wrote $msi"
echo "wrote $zip"
