// Places and sizes in twips, kept by the toolkit in whole logical pixels.
// Every write snaps to a pixel and every read returns the snapped value, so places on the board
// compare exactly.
#pragma once

class QWidget;

namespace morvane {

inline constexpr float kTwipsPerPixel = 15.0f;

// Whole logical pixels nearest to a place in twips, kept within what a widget can hold.
int pixelsFromTwips(double twips);

// What a place or size written as `twips` reads back as.
float snappedTwips(double twips);

float leftOf(const QWidget& widget);
float topOf(const QWidget& widget);
float widthOf(const QWidget& widget);
float heightOf(const QWidget& widget);

void setLeft(QWidget& widget, double twips);
void setTop(QWidget& widget, double twips);
void setWidth(QWidget& widget, double twips);
void setHeight(QWidget& widget, double twips);

}  // namespace morvane
