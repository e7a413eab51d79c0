#!/bin/sh
# Runs one test program. Started by the superuser (as CI is), it runs the program as the user
# "nobody" instead, with a scratch home and temporary folder of its own, so that file permissions
# bind and the tests of read-only files and folders run instead of skipping.
set -u
if [ "$(id -u)" != 0 ]; then
    exec "$@"
fi
# A build in a folder "nobody" cannot enter (a home folder, say) runs as it is: the permission
# cases then skip, as they do for the superuser.
if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$1" 2>/dev/null; then
    exec "$@"
fi
scratch=$(mktemp -d) || exit 1
chown 65534:65534 "$scratch" || exit 1
setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$scratch" TMPDIR="$scratch" XDG_RUNTIME_DIR="$scratch" "$@"
status=$?
rm -rf "$scratch"
exit "$status"
