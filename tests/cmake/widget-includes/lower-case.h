#include <qdialog.h>
