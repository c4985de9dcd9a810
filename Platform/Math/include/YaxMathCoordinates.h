// The three Cartesian coordinates that points and vectors share. Not used on its own: a point and a
// vector differ in their arithmetic, so each is a type of its own built on this.
#pragma once

class YaxMathCoordinates {
 public:
  constexpr double GetX() const { return _x; }
  constexpr double GetY() const { return _y; }
  constexpr double GetZ() const { return _z; }
  void GetCoord(double& oX, double& oY, double& oZ) const {
    oX = _x;
    oY = _y;
    oZ = _z;
  }
  void GetCoord(double oCoord[3]) const { GetCoord(oCoord[0], oCoord[1], oCoord[2]); }
  void SetCoord(double iX, double iY, double iZ) {
    _x = iX;
    _y = iY;
    _z = iZ;
  }
  void SetCoord(const double iCoord[3]) { SetCoord(iCoord[0], iCoord[1], iCoord[2]); }
  // 0-based coordinate access: 0 is x, 1 is y, anything else z.
  constexpr double operator[](int iIndex) const { return iIndex == 0 ? _x : iIndex == 1 ? _y : _z; }

 protected:
  constexpr YaxMathCoordinates() = default;
  constexpr YaxMathCoordinates(double iX, double iY, double iZ) : _x(iX), _y(iY), _z(iZ) {}
  explicit YaxMathCoordinates(const double iCoord[3]) : _x(iCoord[0]), _y(iCoord[1]), _z(iCoord[2]) {}
  // Exact equality; each derived type offers it only against its own kind.
  constexpr bool HasSameCoordinates(const YaxMathCoordinates& iOther) const {
    return _x == iOther._x && _y == iOther._y && _z == iOther._z;
  }

  double _x = 0.0;
  double _y = 0.0;
  double _z = 0.0;
};
