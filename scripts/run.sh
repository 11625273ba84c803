#!/usr/bin/env bash
# Sets up Velto on this machine and starts the back office (or, with
# --till, the till) on a local PostgreSQL server:
#   1. installs what is missing and builds (scripts/setup.sh);
#   2. brings up the local PostgreSQL cluster the Debian way (the default
#      cluster when there is one, else a new one);
#   3. creates the programs' login role (may create databases and end
#      sessions, not a superuser) with a generated password;
#   4. writes ConfigServer.ini beside the program (password scrambled, 0600);
#   5. starts Torvex.
# With --till, step 5 instead makes sure a POS account set exists (the back
# office's first-run routine creates the default set, which becomes the POS
# set when none is), writes ConnectSet of build/pos/SysFile/QTSet.ini (role,
# scrambled password, 0600), lays out the till's local store when it is
# missing, and starts QTVelto. A newly generated role password goes into
# both programs' files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=Torvex
case "${1:-}" in
  --till) program=QTVelto ;;
  "") ;;
  *) echo "usage: $0 [--till]" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh"

progdir="$root/build/backoffice"
ini="$progdir/ConfigServer.ini"
role=${VELTO_DB_ROLE:-velto}
tilldir="$root/build/pos"
tillini="$tilldir/SysFile/QTSet.ini"
new_password=0

as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else sudo -u postgres "$@"; fi
}

# The local cluster: the default one of the newest installed version.
version=$(ls /usr/lib/postgresql | sort -V | tail -n 1)
if ! pg_lsclusters -h | awk '{print $1"/"$2}' | grep -qx "$version/main"; then
  echo "Creating the PostgreSQL cluster $version/main"
  as_postgres pg_createcluster "$version" main >/dev/null
fi
if ! pg_lsclusters -h | awk -v v="$version" '$1==v && $2=="main" {print $4}' | grep -qx online; then
  if [ "$(id -u)" -eq 0 ]; then pg_ctlcluster "$version" main start; else sudo pg_ctlcluster "$version" main start; fi
fi
port=$(pg_lsclusters -h | awk -v v="$version" '$1==v && $2=="main" {print $3}')

# The programs' login role. A new password is generated when the role is new
# or when no ConfigServer.ini holds the current one.
role_exists=$(as_postgres psql -p "$port" -tAc "select 1 from pg_roles where rolname = '$role'" postgres)
if [ "$role_exists" != 1 ] || ! grep -qi '^admpsw=' "$ini" 2>/dev/null; then
  password=$(head -c 18 /dev/urandom | base64 | tr -d '+/=')
  {
    printf '\\set pw %s\n' "$password"
    if [ "$role_exists" != 1 ]; then
      printf 'create role %s login createdb password :%s;\n' "$role" "'pw'"
    else
      printf 'alter role %s login createdb password :%s;\n' "$role" "'pw'"
    fi
    printf 'grant pg_signal_backend to %s;\n' "$role"
  } | as_postgres psql -q -p "$port" -v ON_ERROR_STOP=1 postgres >/dev/null
  printf '%s' "$password" | "$root/build/tools/VeltoConfig" --ini "$ini" --server "localhost,$port" --user "$role"
  echo "Login role '$role' ready; $ini written (owner-only)."
  new_password=1
fi

# The till's part: the POS account set, ConnectSet and the local store. A new
# role password also reaches a till that was set up before.
if [ "$program" = QTVelto ] || { [ "$new_password" = 1 ] && [ -f "$tillini" ]; }; then
  write_login=()
  [ "$new_password" = 1 ] && write_login=(--write-login)
  "$root/build/tools/VeltoTillSetup" --backoffice "$progdir" --till "$tilldir" "${write_login[@]}"
fi

echo "Set-up complete: PostgreSQL $version on port $port, login role '$role', $ini written."
if [ "$program" = QTVelto ]; then cd "$tilldir"; else cd "$progdir"; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: $program starts under a virtual X server (xvfb-run), where nothing is visible."
  echo "Run this command from a desktop session to see the program."
  exec xvfb-run -a "./$program"
fi
exec "./$program"
