#!/usr/bin/env bash
# Usage: sheet-dump-test.sh DUMP_TOOL
set -euo pipefail
dump="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# UTF-8 mark, CR LF and LF line ends, a blank line, quoted and unquoted values, a tab and a
# backslash inside quotes.
printf '\xef\xbb\xbfa,b,Id,Data platii,e,Procesat\r\nx,,"00123",15.01.2024 10:32:00,,150.50\n\n,,007,1/15/2024,TRUE,"a\tb\\c"\n' \
    > "$work/report.csv"

check() {  # name, expected text, tool arguments...
    local name="$1" expected="$2"
    shift 2
    local actual
    actual="$(LC_ALL=en_US.UTF-8 "$dump" "$@")"
    if [ "$actual" != "$expected" ]; then
        printf '%s: unexpected output\n--- expected\n%s\n--- actual\n%s\n' "$name" "$expected" "$actual"
        exit 1
    fi
}

T=$'\t'
header="rows 4
0${T}0${T}text${T}a
0${T}1${T}text${T}b
0${T}2${T}text${T}Id
0${T}3${T}text${T}Data platii
0${T}4${T}text${T}e
0${T}5${T}text${T}Procesat
1${T}0${T}text${T}x
1${T}2${T}text${T}00123
1${T}3${T}text${T}15.01.2024 10:32:00"

check "cell text" "$header
1${T}5${T}number${T}150.5
3${T}2${T}number${T}7
3${T}3${T}datetime${T}1/15/2024
3${T}4${T}boolean${T}TRUE
3${T}5${T}text${T}a\\tb\\\\c" "$work/report.csv"

check "raw values" "$header
1${T}5${T}number${T}150.5
3${T}2${T}number${T}7
3${T}3${T}datetime${T}45306
3${T}4${T}boolean${T}true
3${T}5${T}text${T}a\\tb\\\\c" --raw "$work/report.csv"

# A failed load: message on standard error, exit status 1, nothing on standard output.
if out="$(LC_ALL=en_US.UTF-8 "$dump" "$work/missing.csv" 2>"$work/err")"; then
    echo "missing file: the tool succeeded"; exit 1
elif [ $? -ne 1 ] || [ -n "$out" ] || [ ! -s "$work/err" ]; then
    echo "missing file: expected exit 1, an error message and no output"; exit 1
fi
echo "sheet-dump: all checks passed"
