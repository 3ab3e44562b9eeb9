#!/usr/bin/env bash
# The Galera cluster of the tests starts from a checkout that only its owner can enter (a home
# folder of mode 0700, as Debian makes them, and root's): started by root, its nodes run as
# the mysql user, which must not need to enter the checkout. The cluster's folder (DIR) is put
# under such a folder; the nodes' data must be gone once the cluster stops.
#   cluster_home_check.sh PROJECT
set -uo pipefail
project=$1
[ -e /usr/lib/galera/libgalera_smm.so ] || { echo "galera-4 is not installed: skipped"; exit 77; }

private=$(mktemp -d)
chmod 0700 "$private"
dir=$private/checkout/build/galera
mkdir -p "$dir"
status=0
if bash "$project/scripts/test-server.sh" cluster-start "$dir"; then
  home=$(cat "$dir/cluster-home")
  eval "$(bash "$project/scripts/test-server.sh" cluster-env "$dir")"
  synced=$(MYSQL_PWD=$TABROVIA_TEST_CLUSTER_PASSWORD mariadb --no-defaults --skip-ssl \
    -h 127.0.0.1 -P "${TABROVIA_TEST_CLUSTER_PORTS%%,*}" -u root -N \
    -e "SHOW STATUS LIKE 'wsrep_cluster_size'" | cut -f2)
  [ "$synced" = 3 ] || { echo "the cluster has $synced nodes, not 3"; status=1; }
  bash "$project/scripts/test-server.sh" cluster-stop "$dir"
  [ ! -e "$home" ] || { echo "the nodes' data $home is left after the stop"; status=1; }
else
  echo "the cluster did not start from a checkout under a folder of mode 0700"
  status=1
fi
rm -rf "$private"
exit $status
