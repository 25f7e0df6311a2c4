#include "FontScale.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qel {
namespace {

// Liberation Sans at 9 points on a 96 dpi screen: the average of the letters a-z and A-Z,
// and the line height (a hair above, so that the reference itself scales by exactly 1).
constexpr double kReferenceAverage = 7.0;
constexpr double kReferenceHeight = 13.41;
constexpr const char* kScaled = "qelFontScaled";

double AverageWidth(const QFontMetricsF& metrics) {
  return metrics.horizontalAdvance("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 52;
}

// The widgets a layout of the parent places, sub-layouts included.
void CollectLaidOut(const QLayout* layout, QSet<const QWidget*>& out) {
  if (!layout) return;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* widget = item->widget()) out.insert(widget);
    CollectLaidOut(item->layout(), out);
  }
}

void ScaleFixedSize(QWidget* widget, const TFontScale& scale) {
  const QSize least = widget->minimumSize(), most = widget->maximumSize();
  if (least.width() == most.width() && least.width() > 0) widget->setFixedWidth(scale.ScaleX(least.width()));
  if (least.height() == most.height() && least.height() > 0) widget->setFixedHeight(scale.ScaleY(least.height()));
}

// Whether the widget's children are placed by coordinates: plain containers, ours included.
// Qt's controls and other containers (tab widgets, tool bars, main windows) place their own.
bool PlacesByCoordinates(const QWidget* widget) {
  const QMetaObject* type = widget->metaObject();
  while (type && type->className()[0] != 'Q')
    type = type->superClass();
  const char* name = type ? type->className() : "";
  return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0 || qstrcmp(name, "QGroupBox") == 0 ||
         qstrcmp(name, "QDialog") == 0 || qstrcmp(name, "QLabel") == 0;
}

// Controls whose parts are their own business.
bool IsControl(const QWidget* widget) {
  return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QTabBar*>(widget) || qobject_cast<const QMenuBar*>(widget) ||
         qobject_cast<const QMenu*>(widget);
}

void ScaleChildren(QWidget* parent, const TFontScale& scale) {
  QSet<const QWidget*> laidOut;
  CollectLaidOut(parent->layout(), laidOut);
  const bool placing = PlacesByCoordinates(parent);
  for (QObject* object : parent->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || child->isWindow()) continue;
    const bool scrolls = qobject_cast<QAbstractScrollArea*>(child) != nullptr;
    if (!child->property(kScaled).toBool()) {
      child->setProperty(kScaled, true);
      // A scroll area's fixed size comes from what it shows.
      if (!scrolls) ScaleFixedSize(child, scale);
      if (placing && !laidOut.contains(child)) {
        // A widget never sized by hand takes its own size when shown.
        const QRect place = child->geometry();
        QRect scaled = scale.Scale(place);
        // A line of text needs its own height, which the font gives already.
        // (A taller room would move its text down, centred, over what stands below.)
        if (auto* label = qobject_cast<QLabel*>(child);
            label && !label->wordWrap() && label->pixmap().isNull() && label->frameWidth() == 0 &&
            !label->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
          scaled.setHeight(std::max(place.height(), label->sizeHint().height()));
        if (child->testAttribute(Qt::WA_Resized))
          child->setGeometry(scaled);
        else
          child->move(scale.ScaleX(place.x()), scale.ScaleY(place.y()));
      }
    }
    if (!scrolls && !IsControl(child)) ScaleChildren(child, scale);
  }
}

bool IsLaidOutRoot(const QWidget* widget) {
  return widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget->parentWidget());
}

class TFontScaling : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (IsLaidOutRoot(widget) && !qobject_cast<QMdiSubWindow*>(widget)) ScaleToFont(widget);
    }
    return false;
  }
};

} // namespace

int TFontScale::ScaleX(int x) const { return static_cast<int>(std::lround(x * X)); }

int TFontScale::ScaleY(int y) const { return static_cast<int>(std::lround(y * Y)); }

QRect TFontScale::Scale(const QRect& rect) const {
  const int left = ScaleX(rect.left()), top = ScaleY(rect.top());
  return QRect(left, top, ScaleX(rect.left() + rect.width()) - left, ScaleY(rect.top() + rect.height()) - top);
}

TFontScale FontScale(const QFont& font) {
  const QFontMetricsF metrics(font);
  return {std::max(1.0, AverageWidth(metrics) / kReferenceAverage), std::max(1.0, metrics.height() / kReferenceHeight)};
}

TFontScale FontScale(const QWidget* widget) { return FontScale(widget->font()); }

void ScaleToFont(QWidget* window) {
  const TFontScale scale = FontScale(window);
  if (!window->property(kScaled).toBool()) {
    window->setProperty(kScaled, true);
    ScaleFixedSize(window, scale);
    // A window whose controls stand at coordinates grows with them.
    if (window->isWindow() && !window->layout() && window->testAttribute(Qt::WA_Resized) &&
        window->minimumSize() != window->maximumSize())
      window->resize(scale.ScaleX(window->width()), scale.ScaleY(window->height()));
  }
  ScaleChildren(window, scale);
}

void InstallFontScaling() {
  static QPointer<TFontScaling> installed;
  if (installed || !qApp) return;
  installed = new TFontScaling(qApp);
  qApp->installEventFilter(installed);
}

} // namespace qel
