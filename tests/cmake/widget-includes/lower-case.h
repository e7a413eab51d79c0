#  include <qdialog.h>
