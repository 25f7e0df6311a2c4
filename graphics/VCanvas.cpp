/*
 * Wraps a device canvas with a zoom: sheet coordinates are multiplied by ScaleFactor (zoom percent
 * / 100) and shifted by OffsetX and OffsetY on the way out, and device measures are divided by
 * ScaleFactor on the way back. Drawing calls convert each point and pass it on to Canvas. The pen
 * wrapper holds the same factor, so line widths follow the zoom. SetZoom keeps Zoom, ScaleFactor
 * and the pen's factor together.
 */
#include "VCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qel {

namespace {

// Bounds enforced by ZoomIn and ZoomOut; SetZoom itself takes any percent.
constexpr int32_t kMinZoom = 10;
constexpr int32_t kMaxZoom = 10000;

// A device coordinate as a wide integer, for visibility tests only (callers add a margin).
int64_t DeviceWide(double v) {
  // NaN is mapped to 0, and the clamp keeps the floored value inside int64 range before the cast.
  if (std::isnan(v)) return 0;
  return int64_t(std::clamp(std::floor(v), -4e18, 4e18));
}

} // namespace

// At least 1: width 1 at zoom 25 scales to 0.25 and is raised to 1, so the line does not vanish.
void TVPen::SetWidth(int32_t width) { Pen->Width = std::max(1, Nearest((long double)width * ScaleFactor)); }

TVCanvas::TVCanvas(TCanvas* canvas) : Canvas(canvas), Pen(std::make_unique<TVPen>(&canvas->Pen)) {}

int32_t TVCanvas::Scale(int32_t value) const {
  if (ScaleFactor == 1) return value; // zoom 100: the product is exact
  return Nearest((long double)value * ScaleFactor);
}

// Widened, so the scaled value plus the offset cannot overflow before Clamp32.
int32_t TVCanvas::ToDeviceX(int32_t x) const { return Clamp32((long long)Scale(x) + OffsetX); }

int32_t TVCanvas::ToDeviceY(int32_t y) const { return Clamp32((long long)Scale(y) + OffsetY); }

int32_t TVCanvas::ToWorld(int32_t value) const {
  // A zero factor would divide by zero, so the value passes through unchanged.
  if (ScaleFactor == 0) return value;
  return Nearest((long double)value / ScaleFactor);
}

void TVCanvas::SetZoom(int32_t percent) {
  // Computed in long double: 150 gives 1.5.
  ScaleFactor = double((long double)percent / 100);
  Pen->ScaleFactor = ScaleFactor;
  Zoom = percent;
}

void TVCanvas::ZoomIn() {
  // With a step of 100, zoom 9950 goes to 10050 and is then capped at 10000.
  SetZoom(Clamp32((long long)Zoom + ZoomStep));
  if (Zoom > kMaxZoom) SetZoom(kMaxZoom);
}

void TVCanvas::ZoomOut() {
  SetZoom(Clamp32((long long)Zoom - ZoomStep));
  if (Zoom < kMinZoom) SetZoom(kMinZoom);
}

TRect TVCanvas::ToDevice(const TRect& rect) const {
  return {ToDeviceX(rect.Left), ToDeviceY(rect.Top), ToDeviceX(rect.Right), ToDeviceY(rect.Bottom)};
}

void TVCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Canvas->Rectangle(ToDeviceX(x1), ToDeviceY(y1), ToDeviceX(x2), ToDeviceY(y2));
}

void TVCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Canvas->Ellipse(ToDeviceX(x1), ToDeviceY(y1), ToDeviceX(x2), ToDeviceY(y2));
}

void TVCanvas::FillRect(const TRect& rect) { Canvas->FillRect(ToDevice(rect)); }

void TVCanvas::StretchDraw(const TRect& rect, const QImage& picture) { Canvas->StretchDraw(ToDevice(rect), picture); }

void TVCanvas::MoveTo(int32_t x, int32_t y) { Canvas->MoveTo(ToDeviceX(x), ToDeviceY(y)); }

void TVCanvas::LineTo(int32_t x, int32_t y) { Canvas->LineTo(ToDeviceX(x), ToDeviceY(y)); }

void TVCanvas::PolyLine(const TPoint* points, size_t count) {
  if (count == 0) return;
  // The first point only moves the pen.
  int32_t lastX = ToDeviceX(points[0].X), lastY = ToDeviceY(points[0].Y);
  Canvas->MoveTo(lastX, lastY);
  // A thin line to where the pen stands draws nothing, so such steps are left out.
  bool thin = Canvas->Pen.Width <= 1;
  for (size_t i = 1; i < count; ++i) {
    int32_t x = ToDeviceX(points[i].X), y = ToDeviceY(points[i].Y);
    // At zoom 10 with no offset, sheet x 0 and 4 both map to device 0, so the second step is
    // skipped for a thin pen.
    if (thin && x == lastX && y == lastY) continue;
    Canvas->LineTo(x, y);
    lastX = x;
    lastY = y;
  }
}

void TVCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  // The caller's font is saved and restored, so its unscaled Height survives; the brush style is
  // not restored.
  TFont saved = Canvas->Font;
  Canvas->Font.Name = "Arial";
  Canvas->Font.Color = clNone;
  Canvas->Font.Height = Scale(saved.Height);
  Canvas->Brush.Style = TBrushStyle::Clear;
  Canvas->TextOut(ToDeviceX(x), ToDeviceY(y), text);
  Canvas->Font = saved;
}

// Device measures are turned back into sheet units, so callers can lay text out in sheet
// coordinates.
int32_t TVCanvas::TextWidth(std::string_view text) { return ToWorld(Canvas->TextWidth(text)); }

int32_t TVCanvas::TextHeight(std::string_view text) { return ToWorld(Canvas->TextHeight(text)); }

bool TVCanvas::IsVisible(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t margin) const {
  double f = ScaleFactor;
  // The corners are sorted, so any order works; after flooring, the box grows one pixel on the
  // left and top and two on the right and bottom, beyond the margin.
  int64_t l = DeviceWide(std::min(x1, x2) * f + OffsetX) - margin - 1;
  int64_t t = DeviceWide(std::min(y1, y2) * f + OffsetY) - margin - 1;
  int64_t r = DeviceWide(std::max(x1, x2) * f + OffsetX) + margin + 2;
  int64_t b = DeviceWide(std::max(y1, y2) * f + OffsetY) + margin + 2;
  return Canvas->Intersects(l, t, r, b);
}

} // namespace qel
