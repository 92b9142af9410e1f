#!/usr/bin/env bash
# Signs Windows files (the .scr, the MSI) in place with osslsigncode, when a certificate is given:
#   MIRTE_SIGN_CERT       a PKCS#12 file (.pfx) with the code-signing certificate and its key
#   MIRTE_SIGN_PASSWORD   its password (may be empty); read through a pipe, never on a command line
#   MIRTE_SIGN_TIMESTAMP  a time-stamping server's URL (optional): the signature then outlives the
#                         certificate
# Without MIRTE_SIGN_CERT the files stay unsigned and this says so; exit 0. A given certificate that
# cannot sign is an error: a release is never unsigned by accident.
#   sign_windows.sh FILE...
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: sign_windows.sh FILE..." >&2
  exit 2
fi
if [ -z "${MIRTE_SIGN_CERT:-}" ]; then
  for file in "$@"; do echo "unsigned: $(basename "$file") (no certificate in MIRTE_SIGN_CERT)"; done
  exit 0
fi
if [ ! -r "$MIRTE_SIGN_CERT" ]; then
  echo "sign_windows.sh: cannot read the certificate $MIRTE_SIGN_CERT" >&2
  exit 1
fi
timestamp=()
if [ -n "${MIRTE_SIGN_TIMESTAMP:-}" ]; then timestamp=(-ts "$MIRTE_SIGN_TIMESTAMP"); fi
for file in "$@"; do
  rm -f "$file.signed"
  if ! osslsigncode sign -pkcs12 "$MIRTE_SIGN_CERT" -readpass <(printf '%s' "${MIRTE_SIGN_PASSWORD-}") \
      -h sha256 -n "mirte screen saver" "${timestamp[@]}" -in "$file" -out "$file.signed" >/dev/null; then
    rm -f "$file.signed"
    echo "sign_windows.sh: osslsigncode could not sign $file" >&2
    exit 1
  fi
  mv "$file.signed" "$file"
  echo "signed: $(basename "$file")"
done
