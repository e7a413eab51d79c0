#pragma once

#include <QString>
#include <QtGui/QImage>
#include <QSqlQuery>
#include "bank/questionbank.h"
