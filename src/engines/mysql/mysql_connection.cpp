#include "mysql_connection.h"
