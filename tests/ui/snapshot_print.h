// What a failed comparison in a window test prints: the bytes of standard strings and lists of
// them, a page snapshot field by field, and for two drawings where their pixels differ. Qt Test
// prints none of these by itself.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QTest>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/page_snapshot.h"

namespace QTest {
template <>
inline char* toString(const std::string& text) {
  return qstrdup(Quoted(text).c_str());
}
template <>
inline char* toString(const std::string_view& text) {
  return qstrdup(Quoted(text).c_str());
}
template <>
inline char* toString(const std::vector<std::string>& texts) {
  return qstrdup(Quoted(texts).c_str());
}
}  // namespace QTest

// Found by QCOMPARE through the snapshot's own namespace.
inline char* toString(const TPageSnapshot& snapshot) {
  return qstrdup(Describe(snapshot).c_str());
}

// Whether two drawings are the same, as QCOMPARE of two images judges it.
inline bool SameDrawing(const QImage& actual, const QImage& expected) {
  return actual.isNull() == expected.isNull() &&
         qFuzzyCompare(actual.devicePixelRatio(), expected.devicePixelRatio()) &&
         actual == expected;
}

// How two drawings differ: in size, format or pixel ratio, or in how many pixels, within which
// rectangle, and the first of them as drawn and as expected.
inline QString DrawingDifference(const QImage& actual, const QImage& expected) {
  if (actual.isNull() || expected.isNull())
    return QString("null drawing: actual %1, expected %2")
        .arg(actual.isNull())
        .arg(expected.isNull());
  if (actual.size() != expected.size())
    return QString("sizes differ: %1x%2 drawn, %3x%4 expected")
        .arg(actual.width())
        .arg(actual.height())
        .arg(expected.width())
        .arg(expected.height());
  if (actual.format() != expected.format())
    return QString("formats differ: %1 drawn, %2 expected")
        .arg(actual.format())
        .arg(expected.format());
  if (!qFuzzyCompare(actual.devicePixelRatio(), expected.devicePixelRatio()))
    return QString("pixel ratios differ: %1 drawn, %2 expected")
        .arg(actual.devicePixelRatio())
        .arg(expected.devicePixelRatio());
  int count = 0;
  QRect where;
  QPoint first;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y)) {
        if (!count++) first = QPoint(x, y);
        where |= QRect(x, y, 1, 1);
      }
  if (!count) return "the pixels are the same";
  return QString(
             "%1 of %2x%3 pixels differ, within %4x%5 at %6,%7; the first, at %8,%9, is #%10 "
             "drawn and #%11 expected")
      .arg(count)
      .arg(actual.width())
      .arg(actual.height())
      .arg(where.width())
      .arg(where.height())
      .arg(where.x())
      .arg(where.y())
      .arg(first.x())
      .arg(first.y())
      .arg(actual.pixel(first), 8, 16, QChar('0'))
      .arg(expected.pixel(first), 8, 16, QChar('0'));
}

// QCOMPARE for two drawings, saying how they differ.
#define COMPARE_DRAWN(actual, expected)                                    \
  do {                                                                     \
    const QImage drawnActual_ = (actual);                                  \
    const QImage drawnExpected_ = (expected);                              \
    QVERIFY2(SameDrawing(drawnActual_, drawnExpected_),                    \
             qPrintable(DrawingDifference(drawnActual_, drawnExpected_))); \
  } while (false)
