// Transactions of the geometric model and of the session, and the progress report a host can give.
//
// YaxGeometricModelTransaction brackets tag look-ups; it nests, and here it only counts its depth.
//   YaxGeometricModelTransaction* transaction = YaxGeometricModelTransaction::Create(1);
//   ... look-ups ...
//   transaction->Release();   // or delete transaction
//
// YaxNoxTransaction: a host that wants an operation to be interruptible makes one of kind 0x4000 with
// an interrupt function, and sets the kind in _AllKindOfTransactions and _UsedTransactions to 1. A
// transaction is active from construction to destruction; TrueSearch finds the newest active one of
// a kind. The platform only stores the interrupt function for whoever asks.
#pragma once

class YaxGeometricModelTransaction {
 public:
  // A new transaction; the caller releases or deletes it.
  static YaxGeometricModelTransaction* Create(int iKind);
  YaxGeometricModelTransaction(const YaxGeometricModelTransaction&) = delete;
  YaxGeometricModelTransaction& operator=(const YaxGeometricModelTransaction&) = delete;
  ~YaxGeometricModelTransaction();

  void Release() { delete this; }
  int GetKind() const { return _kind; }
  // The transactions open on this thread.
  static int GetDepth();

 private:
  explicit YaxGeometricModelTransaction(int iKind);
  int _kind;
};

inline constexpr int YaxNoxTransactionInterrupt = 0x4000;

class YaxNoxTransaction {
 public:
  using InterruptFunction = bool (*)(int, int);

  YaxNoxTransaction(int iKind, InterruptFunction iInterrupt);
  YaxNoxTransaction(const YaxNoxTransaction&) = delete;
  YaxNoxTransaction& operator=(const YaxNoxTransaction&) = delete;
  ~YaxNoxTransaction();

  int GetKind() const { return _kind; }
  InterruptFunction GetInterruptFunction() const { return _interrupt; }

  // The newest active transaction of the kind, null when there is none. iFlag is unused (0).
  static YaxNoxTransaction* TrueSearch(int iKind, int iFlag = 0);

  // Whether transactions are in use at all (0 by default) and the mask of kinds in use (0).
  inline static int _UsedTransactions = 0;
  inline static int _AllKindOfTransactions = 0;

 private:
  int _kind;
  InterruptFunction _interrupt;
};

// A host's progress display. SetProgress answers non-zero to go on, 0 to stop.
class YaxNoxProgressBar {
 public:
  virtual ~YaxNoxProgressBar() = default;
  // iDone of iTotal; iFlag and iText are optional detail.
  virtual int SetProgress(double iDone, double iTotal, int iFlag = 0, const char* iText = nullptr);
};
