#include "qt6/QtWidgets/qpushbutton.h"
