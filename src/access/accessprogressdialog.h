#pragma once

class QWidget;

namespace drivoq {

/// Shows a progress dialog over `parent` while an Access 97 "data.dat" is converted into the cache,
/// with a button that stops the conversion. Call once at start-up; a conversion that ends within
/// half a second shows nothing.
void installAccessProgressDialog(QWidget* parent = nullptr);

} // namespace drivoq
