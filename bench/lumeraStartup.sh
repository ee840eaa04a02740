#!/usr/bin/env bash
# Start-up time of Lumera to its first shown window, and its resident memory when idle.
# Usage: bench/lumeraStartup.sh [BUILD_DIR] [RUNS]   (Lumera, flatdoc and lumeramenu built there)
# Lumera runs offscreen on a temporary device, laid out by lumera. "--quit-after 0" ends it as soon as its message
# loop runs, that is right after the main window and the Files-to-View window are shown, so the
# wall time of such a run is the start-up time (plus the exit).
set -euo pipefail

build_dir="${1:-build}"
runs="${2:-10}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Installed into a scratch prefix; lumera lays out the device (for a home folder of its own, so
# nothing of yours is linked) and starts Lumera once, which also warms the file cache.
cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
device="$scratch/device"
export QT_QPA_PLATFORM=offscreen
unset LUMERA_QUIT_AFTER_MS XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$scratch/home"
HOME="$scratch/home" LUMERA_DEVICE_ROOT="$device" "$scratch/prefix/bin/lumera" --quit-after 0 2>/dev/null
unset LUMERA_DEVICE_ROOT
program="$device/Program Files/Lumera/Lumera.exe"
times=()
for ((i = 0; i < runs; ++i)); do
    start=$(date +%s%N)
    "$program" --quit-after 0 2>/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to the first shown window (offscreen, $runs runs):" \
     "median $((sorted[runs / 2] / 1000)).$(printf '%03d' $((sorted[runs / 2] % 1000))) ms," \
     "min $((sorted[0] / 1000)) ms, max $((sorted[runs - 1] / 1000)) ms"

"$program" --quit-after 3000 2>/dev/null &
pid=$!
sleep 2
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
wait "$pid"
echo "resident memory when idle: $rss kB (peak $hwm kB)"
