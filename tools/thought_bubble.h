#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>

// The thought-bubble picture: a cloud, three small circles leading down from its lower-left
// edge, and the head and shoulders of the thinker in profile, facing left.
namespace quillane::pictures {

// The box the cloud's outline fills; its white inside holds the memory grid.
inline constexpr QRect kCloudBox{QPoint(31, 3), QPoint(349, 232)};
// The box the pink head and shoulders, with their blue outline, stay within.
inline constexpr QRect kHeadBox{QPoint(30, 209), QPoint(110, 299)};

struct ThoughtCircle {
  QPoint centre;
  int diameter;
};
// From the cloud down to the head, each smaller than the one before.
inline constexpr std::array<ThoughtCircle, 3> kThoughtCircles{
    {{QPoint(22, 164), 22}, {QPoint(31, 190), 16}, {QPoint(42, 205), 12}}};

// Width of the black outlines of the cloud and of the circles.
inline constexpr int kOutlineWidth = 2;

// The whole picture as a palette image of its four colours.
QImage drawThoughtBubble();

}  // namespace quillane::pictures
