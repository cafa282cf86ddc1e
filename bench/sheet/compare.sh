#!/usr/bin/env bash
# Loads generated reports of 100,000 and 1,000,000 rows with our reader, Python's csv.reader and
# pandas.read_csv, each in its own process, and prints time (best of three) and peak memory.
# Usage: bench/sheet/compare.sh BUILD_DIR [ROWS...]
set -euo pipefail
build=${1:?usage: compare.sh BUILD_DIR [ROWS...]}
shift
sizes=("${@:-100000 1000000}")
read -r -a sizes <<<"${sizes[*]}"
tools="$build/bench/sheet"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python=/usr/bin/python3

cat >"$work/py_csv.py" <<'PY'
import csv, resource, sys, time
start = time.perf_counter()
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
seconds = time.perf_counter() - start
print(f"seconds {seconds:.3f} peak_kb {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss} rows {len(rows)}")
PY
cat >"$work/py_pandas.py" <<'PY'
import resource, sys, time
import pandas
start = time.perf_counter()
frame = pandas.read_csv(sys.argv[1], encoding="utf-8-sig")
seconds = time.perf_counter() - start
print(f"seconds {seconds:.3f} peak_kb {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss} rows {len(frame) + 1}")
PY

best() {  # best time and the largest peak of three runs of a command printing "seconds S peak_kb K ..."
    local t=999999 k=0 line
    for _ in 1 2 3; do
        line=$("$@")
        read -r _ s _ kb _ <<<"$line"
        t=$(awk -v a="$t" -v b="$s" 'BEGIN{print (b<a)?b:a}')
        ((kb > k)) && k=$kb
    done
    echo "$t $k"
}

printf '%-10s %-8s %10s %10s %12s %12s\n' rows file_MB ours_s csv_s pandas_s speed
for rows in "${sizes[@]}"; do
    file="$work/report-$rows.csv"
    "$tools/ledgora_bench_csv_generate" "$rows" "$file"
    mb=$(awk -v b="$(stat -c %s "$file")" 'BEGIN{printf "%.1f", b/1e6}')
    read -r ours ours_kb <<<"$(best "$tools/ledgora_bench_csv_load" "$file")"
    read -r pycsv pycsv_kb <<<"$(best "$python" "$work/py_csv.py" "$file")"
    read -r pandas pandas_kb <<<"$(best "$python" "$work/py_pandas.py" "$file")"
    printf '%-10s %-8s %10s %10s %12s   %sx csv.reader, %sx pandas\n' "$rows" "$mb" "$ours" "$pycsv" "$pandas" \
        "$(awk -v a="$pycsv" -v b="$ours" 'BEGIN{printf "%.1f", a/b}')" \
        "$(awk -v a="$pandas" -v b="$ours" 'BEGIN{printf "%.1f", a/b}')"
    printf '%-10s peak MB: ours %s (%.2fx file), csv.reader %s, pandas %s\n' "" \
        "$((ours_kb / 1024))" "$(awk -v k="$ours_kb" -v m="$mb" 'BEGIN{print k*1.024/1000/m}')" \
        "$((pycsv_kb / 1024))" "$((pandas_kb / 1024))"
done
