#pragma once
// A layout that sets its items side by side and starts a new row where the next one does not
// fit, so a narrow window shows every tool bar instead of hiding some behind a scroll bar.
#include <QLayout>
#include <QList>

namespace qel {

class TFlowLayout : public QLayout {
public:
  explicit TFlowLayout(QWidget* parent);
  ~TFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(FItems.size()); }
  QLayoutItem* itemAt(int index) const override { return FItems.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

private:
  // Places the items in rows within the rectangle's width (only measures unless place); the
  // height the rows take.
  int Arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> FItems;
};

} // namespace qel
