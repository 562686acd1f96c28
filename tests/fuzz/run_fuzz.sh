#!/usr/bin/env bash
# run_fuzz.sh BUILD_DIR [SECONDS]
# The fuzz stage of ./test: every fuzz target of BUILD_DIR/tests/fuzz, in turn, for its share of
# SECONDS (60 by default) on two workers. For each target:
#   1. the inputs of tests/fuzz/regressions/TARGET are replayed: each must pass;
#   2. the inputs of tests/fuzz/pending/TARGET, faults in code that its owner is mending, are
#      replayed to learn the fault each stops the target with (kind and function);
#   3. the target fuzzes a working copy of the seeds of tests/fuzz/corpus/NAME, in
#      BUILD_DIR/fuzz-work/TARGET, so that nothing is ever written into the source tree;
#   4. each input that stopped it is replayed: a pending fault is told, any other fails the stage,
#      with its report and the file to keep as a regression case.
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-60}
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$build/fuzz-work

# Each target's share of the time, out of the shares' sum: a whole flight is slower than a file read,
# and a link's few words are read fastest.
targets=(readers_fuzz script_fuzz flight_fuzz convert_fuzz positions_fuzz links_fuzz)
declare -A share=([readers_fuzz]=2 [script_fuzz]=2 [flight_fuzz]=6 [convert_fuzz]=2 [positions_fuzz]=2 [links_fuzz]=1)
declare -A seeds=([readers_fuzz]=readers [script_fuzz]=script [flight_fuzz]=flight [convert_fuzz]=convert
                  [positions_fuzz]=positions [links_fuzz]=links)
all_shares=0
for target in "${targets[@]}"; do all_shares=$((all_shares + share[$target])); done

# The targets' scratch folders and libFuzzer's own temporary files stay in the build tree: a
# replayed crash keeps its scratch folder for a look.
export TMPDIR=$work/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"

# A flight that takes this long is a hang (one takes a few tens of milliseconds).
timeout_s=10
# The undefined behaviour sanitizer's report with the stack of the fault.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The fault that an input stops a target with: the sanitizer's kind of error and the first
# function of ours on the stack; nothing when the input passes.
fault_of() {  # fault_of TARGET INPUT
  local report
  if report=$("$1" -close_fd_mask=1 -timeout="$timeout_s" "$2" 2>&1); then return 0; fi
  local kind frame
  kind=$(grep -m1 -oE 'runtime error: [^:]+|ERROR: [A-Za-z]+: [A-Za-z -]+' <<<"$report" || true)
  frame=$(grep -m1 -E '^ *#[0-9]+ 0x[0-9a-f]+ in .* /[^ ]*/src/[^ ]*$' <<<"$report" |
          sed -E 's/^ *#[0-9]+ 0x[0-9a-f]+ in (.*) \/[^ ]*$/\1/' || true)
  echo "${kind:-stopped} in ${frame:-a function outside src/}"
}

failed=0
for target in "${targets[@]}"; do
  program=$build/tests/fuzz/$target
  target_work=$work/$target
  mkdir -p "$target_work/corpus" "$target_work/crashes"

  regressions=("$source_dir/regressions/$target"/*)
  if [[ -e ${regressions[0]} ]]; then
    if ! "$program" -close_fd_mask=1 "${regressions[@]}" >"$target_work/regressions.log" 2>&1; then
      echo "FAIL $target: a regression input stops it again:" >&2
      tail -n 40 "$target_work/regressions.log" >&2
      failed=1
      continue
    fi
  fi

  pending_faults=()
  for input in "$source_dir/pending/$target"/*; do
    [[ -e $input ]] || continue
    fault=$(fault_of "$program" "$input")
    if [[ -z $fault ]]; then
      echo "$target: pending input $(basename "$input") passes now: move it to tests/fuzz/regressions/$target/"
    else
      pending_faults+=("$fault")
    fi
  done

  # The inputs found by earlier runs in this build tree are kept beside the seeds.
  for seed in "$source_dir/corpus/${seeds[$target]}"/*; do
    [[ -e $target_work/corpus/$(basename "$seed") ]] || cp "$seed" "$target_work/corpus/"
  done
  rm -f "$target_work/crashes"/*
  # At least a second: libFuzzer takes 0 for no limit.
  time_share=$((seconds * ${share[$target]} / all_shares))
  ((time_share > 0)) || time_share=1
  echo "$target: fuzzing for ${time_share} s (log: $target_work/fuzz.log)"
  # Inputs that stop the target (crashes, hangs, memory exhaustion) are kept and fuzzing goes on,
  # so that a known fault does not end the run early. The fuzzer then exits with 1.
  status=0
  "$program" -fork=2 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout="$timeout_s" \
    -max_total_time="$time_share" -dict="$source_dir/hostile_numbers.dict" -close_fd_mask=3 \
    -artifact_prefix="$target_work/crashes/" "$target_work/corpus" >"$target_work/fuzz.log" 2>&1 || status=$?
  stopping_inputs=("$target_work/crashes"/*)
  if [[ $status -ne 0 && ! -e ${stopping_inputs[0]} ]]; then
    echo "FAIL $target: the fuzzer stopped with status $status:" >&2
    tail -n 40 "$target_work/fuzz.log" >&2
    failed=1
  fi

  for input in "$target_work/crashes"/*; do
    [[ -e $input ]] || continue
    fault=$(fault_of "$program" "$input")
    [[ -n $fault ]] || fault="a fault that its replay does not show"
    known=0
    for pending in "${pending_faults[@]}"; do [[ $fault == "$pending" ]] && known=1; done
    if [[ $known -eq 1 ]]; then
      echo "$target: found again the pending fault: $fault"
    else
      echo "FAIL $target: $fault" >&2
      echo "  input: $input" >&2
      echo "  replay: $program $input" >&2
      echo "  keep it: cp $input $source_dir/regressions/$target/NAME, once mended" >&2
      failed=1
    fi
  done
done
exit $failed
