// A small SVG drawing of solids for the examples: every edge of a shape sampled and projected in an
// isometric view, in one colour per layer. It belongs to the examples, not to the library.
//
//   SvgDrawing drawing;
//   drawing.AddShape(shape, "#888888");
//   drawing.AddShape(movedFace, "#d62728", 2.0);
//   drawing.Write("part.svg");
#pragma once

#include <BRepAdaptor_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "YaxMathTransformation.h"

class SvgDrawing {
 public:
  // Each edge of the shape, moved by iMove, as a polyline.
  void AddShape(const TopoDS_Shape& iShape, const std::string& iColour, double iWidth = 1.0,
                const gp_Trsf& iMove = gp_Trsf()) {
    for (TopExp_Explorer edges(iShape, TopAbs_EDGE); edges.More(); edges.Next()) {
      const BRepAdaptor_Curve curve(TopoDS::Edge(edges.Current()));
      Polyline line{iColour, iWidth, {}};
      for (int k = 0; k <= kSamples; ++k) {
        const double t =
            curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / kSamples;
        line.points.push_back(Project(curve.Value(t).Transformed(iMove)));
      }
      _lines.push_back(std::move(line));
    }
  }
  void AddLabel(const std::string& iText) { _labels.push_back(iText); }

  bool Write(const std::string& iPath) const {
    double minU = std::numeric_limits<double>::max(), minV = minU, maxU = -minU, maxV = -minU;
    for (const Polyline& line : _lines)
      for (const auto& [u, v] : line.points) {
        minU = std::min(minU, u), maxU = std::max(maxU, u);
        minV = std::min(minV, v), maxV = std::max(maxV, v);
      }
    const double width = maxU - minU + 2 * kMargin;
    // Labels are wrapped at word breaks to the drawing's width, so that none runs off the picture.
    std::vector<std::string> lines;
    for (const std::string& label : _labels)
      for (std::string& line : Wrap(label, width - 2 * kMargin)) lines.push_back(std::move(line));
    const double height = maxV - minV + 2 * kMargin + kLabelHeight * static_cast<double>(lines.size());
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kScale * width << "\" height=\""
        << kScale * height << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    for (const Polyline& line : _lines) {
      svg << "<polyline fill=\"none\" stroke=\"" << line.colour << "\" stroke-width=\"" << line.width / kScale
          << "\" points=\"";
      // SVG's y grows downward.
      for (const auto& [u, v] : line.points) svg << u - minU + kMargin << "," << maxV - v + kMargin << " ";
      svg << "\"/>\n";
    }
    double y = maxV - minV + 2 * kMargin;
    for (const std::string& label : lines) {
      y += kLabelHeight;
      svg << "<text x=\"" << kMargin << "\" y=\"" << y - 2 << "\" font-family=\"sans-serif\" font-size=\""
          << kLabelHeight * kFontShare << "\">" << label << "</text>\n";
    }
    svg << "</svg>\n";
    std::ofstream file(iPath);
    file << svg.str();
    return static_cast<bool>(file);
  }

 private:
  static constexpr int kSamples = 24;
  static constexpr double kMargin = 10.0;
  static constexpr double kLabelHeight = 8.0;
  static constexpr double kScale = 4.0;      // pixels per model unit
  static constexpr double kFontShare = 0.7;  // font size per label height
  // A generous average advance of a sans-serif character, in font sizes.
  static constexpr double kCharacterWidth = 0.6;

  // The words of a label in lines no wider than iWidth (a word longer than that stands alone).
  static std::vector<std::string> Wrap(const std::string& iLabel, double iWidth) {
    const double advance = kLabelHeight * kFontShare * kCharacterWidth;
    const std::size_t perLine = std::max<std::size_t>(1, static_cast<std::size_t>(iWidth / advance));
    std::vector<std::string> lines;
    std::istringstream words(iLabel);
    std::string word, line;
    while (words >> word) {
      if (!line.empty() && line.size() + 1 + word.size() > perLine) {
        lines.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }

  struct Polyline {
    std::string colour;
    double width;
    std::vector<std::pair<double, double>> points;
  };

  // Isometric: x to the right and down, y to the left and down, z up.
  static std::pair<double, double> Project(const gp_Pnt& iPoint) {
    const double c = std::cos(kIsometricAngle), s = std::sin(kIsometricAngle);
    return {(iPoint.X() - iPoint.Y()) * c, iPoint.Z() - (iPoint.X() + iPoint.Y()) * s};
  }
  static constexpr double kIsometricAngle = 0.5235987755982988;  // 30 degrees

  std::vector<Polyline> _lines;
  std::vector<std::string> _labels;
};

// A motion that a run answers, as the kernel's transformation, to draw where a face went.
inline gp_Trsf ToKernel(const YaxMathTransformation& iMove) {
  double c[12];
  iMove.GetCoefficients(c, 12);
  gp_Trsf trsf;
  trsf.SetValues(c[0], c[3], c[6], c[9], c[1], c[4], c[7], c[10], c[2], c[5], c[8], c[11]);
  return trsf;
}
