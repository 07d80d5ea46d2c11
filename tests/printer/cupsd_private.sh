# A private CUPS scheduler for the tests (sourced, not run): its own
# configuration, ServerRoot, ServerBin, spool, logs and a local socket under a
# directory of the test's own; the system's CUPS is not touched. The queue's
# backend "capture" keeps each job's document and its arguments in
# $cups_dir/jobs (JOB.pdf, JOB.args: job id, user, title, copies, options).
#   cupsd_start DIR          start it; sets CUPS_SERVER to its socket
#   cupsd_queue NAME [reject] add a queue on the capture backend
#   cupsd_stop               stop it by its process id
cupsd_start() {
    cups_dir=$1
    mkdir -p "$cups_dir"/{root,bin/backend,spool,tmp,cache,state,log,jobs}
    # Backends run as user lp: every directory on the way must let it pass.
    chmod 755 "$cups_dir" "$cups_dir"/bin "$cups_dir"/bin/backend "$(dirname "$cups_dir")"
    chmod 1777 "$cups_dir"/jobs "$cups_dir"/tmp
    for sub in filter daemon notifier cgi-bin monitor driver; do
        [ -e "/usr/lib/cups/$sub" ] && ln -sfn "/usr/lib/cups/$sub" "$cups_dir/bin/$sub"
    done
    cat > "$cups_dir/bin/backend/capture" <<'BACKEND'
#!/bin/sh
# capture:/DIR - keeps the document and the arguments of each job in DIR.
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Test capture"'; exit 0; fi
dir=${DEVICE_URI#capture:}
umask 022
printf 'job=%s\nuser=%s\ntitle=%s\ncopies=%s\noptions=%s\n' "$1" "$2" "$3" "$4" "$5" > "$dir/$1.args.tmp"
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$dir/$1.pdf.tmp" || exit 1
mv "$dir/$1.pdf.tmp" "$dir/$1.pdf" && mv "$dir/$1.args.tmp" "$dir/$1.args"
BACKEND
    chmod 755 "$cups_dir/bin/backend/capture"
    cups_socket="$cups_dir/cupsd.sock"
    cat > "$cups_dir/cupsd.conf" <<CONF
Listen $cups_socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 0
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
    cat > "$cups_dir/cups-files.conf" <<CONF
ServerRoot $cups_dir/root
ServerBin $cups_dir/bin
RequestRoot $cups_dir/spool
TempDir $cups_dir/tmp
CacheDir $cups_dir/cache
StateDir $cups_dir/state
ErrorLog $cups_dir/log/error_log
AccessLog $cups_dir/log/access_log
PageLog $cups_dir/log/page_log
FileDevice Yes
Sandboxing Relaxed
CONF
    # As root the scheduler runs its backends as lp; as anyone else, as that user.
    if [ "$(id -u)" = 0 ]; then
        printf 'User lp\nGroup lp\nSystemGroup root\n' >> "$cups_dir/cups-files.conf"
    else
        printf 'User %s\nGroup %s\nSystemGroup %s\n' "$(id -un)" "$(id -gn)" "$(id -gn)" >> "$cups_dir/cups-files.conf"
    fi
    # The scheduler reads its configuration from ServerRoot too.
    cp "$cups_dir/cupsd.conf" "$cups_dir/root/cupsd.conf"
    cp "$cups_dir/cups-files.conf" "$cups_dir/root/cups-files.conf"
    chown -R lp "$cups_dir/spool" 2>/dev/null
    /usr/sbin/cupsd -f -c "$cups_dir/cupsd.conf" -s "$cups_dir/cups-files.conf" \
        >"$cups_dir/log/cupsd.out" 2>&1 &
    cups_pid=$!
    export CUPS_SERVER="$cups_socket"
    unset LPDEST PRINTER
    # Ready once it answers on its socket ("lpstat -r" exits 0 in any case).
    for _ in $(seq 100); do
        lpstat -r 2>/dev/null | grep -q 'is running' && return 0
        kill -0 "$cups_pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "the private cupsd did not start:"; cat "$cups_dir/log/cupsd.out" "$cups_dir/log/error_log" 2>/dev/null
    return 1
}
cupsd_queue() {
    lpadmin -p "$1" -v "capture:$cups_dir/jobs" -E 2>/dev/null || lpadmin -p "$1" -v "capture:$cups_dir/jobs" -E
    [ "${2:-}" = reject ] && cupsreject "$1"
    return 0
}
cupsd_stop() {
    [ -n "${cups_pid:-}" ] || return 0
    kill "$cups_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$cups_pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$cups_pid" 2>/dev/null
    wait "$cups_pid" 2>/dev/null
    cups_pid=
}
# Waits (five seconds at most) until the capture backend has kept `count` jobs.
cupsd_wait_jobs() {
    for _ in $(seq 100); do
        [ "$(ls "$cups_dir/jobs"/*.args 2>/dev/null | wc -l)" -ge "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
