// A recorder of solver inputs that a model owns and lends to each solver with SetStreamTool. The
// solver accepts it and records nothing; the model deletes it.
#pragma once

enum YaxTezStreamMode : int { YaxTezStreamModeNone = 0, YaxTezStreamModeWrite = 1 };

class YaxCSStreamToolGM {
 public:
  YaxCSStreamToolGM(int iReserved, YaxTezStreamMode iMode) : _mode(iMode) {}
  YaxTezStreamMode GetMode() const { return _mode; }

 private:
  YaxTezStreamMode _mode;
};
