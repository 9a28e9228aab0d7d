# shellcheck shell=bash
# Sourced by the benchmarks (scripts/bench, scripts/bench-batch): what they share.

# shellcheck source=as_root.sh
. "$(dirname "${BASH_SOURCE[0]}")/as_root.sh"

# Installs GNU time, which the benchmarks read peak memory from, when missing.
ensure_gnu_time() {
  [ -x /usr/bin/time ] && return 0
  echo "$(basename "$0"): installing time"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends time >/dev/null
}

# median FILE COLUMN: the median of one column of a file of numbers.
median() {
  cut -d' ' -f"$2" "$1" | sort -g | awk '{v[NR] = $1} END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
