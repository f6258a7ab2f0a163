#pragma once

// The calculator without its window.
//
// operand texts -> TextToNumber -> operands (doubles) -> operation with a
// 64-bit significand -> RoundToDigit -> NumberToText -> result text, log line
//
// Errors of number reading and arithmetic are raised as AppError and end the
// caller's handler; the calculator's own refusals (an empty field, a division
// by the text "0", a rejected key) come back as messages instead.

#include <QChar>
#include <QString>

#include <optional>

enum class Operation { Sum, Difference, Product, Quotient };

// The calculator's own message windows.
enum class CalculatorMessage { EmptyField, RejectedKey, DivisionByZero };

struct MessageText {
  bool isError;  // error window; otherwise information
  QString text;
};
MessageText messageText(CalculatorMessage message);

QString displayName(Operation op);

struct Calculation {
  QString resultText;
  QString displayName;
  QString logLine;
};

struct CalculateOutcome {
  std::optional<Calculation> result;         // set on success
  std::optional<CalculatorMessage> message;  // set on a refusal
};

struct RoundingShift {
  QString label;                      // "Округление до <digit>"
  bool stepDownAvailable;             // the "<-" arrow
  bool stepUpAvailable;               // the "->" arrow
  std::optional<QString> resultText;  // the recomputed result, when one is on display
  std::optional<QString> error;       // the recomputation failed with this error
};

class CalculatorEngine {
 public:
  static constexpr int kFinestDigit = -15;
  static constexpr int kCoarsestDigit = 0;
  static constexpr int kStartDigit = -1;

  // separator: the decimal separator to read and write numbers with; none
  // follows the program's regional setting.
  explicit CalculatorEngine(std::optional<QChar> separator = std::nullopt) : m_separator(separator) {}

  // Runs one operation on the two field texts. Raises AppError for numbers
  // that cannot be read and for arithmetic faults; the operands read before
  // the fault stay stored.
  CalculateOutcome Calculate(Operation op, const QString& first, const QString& second);

  // Moves the rounding digit by -1 or +1 and recomputes the result on display.
  // The digit and the arrows' availability change even when the
  // recomputation fails; its error comes back for the caller to raise once
  // it has shown the new rounding.
  RoundingShift ShiftRoundDigit(int step);

  // Rounds to a multiple of 10^digit (digit in -15..0), halves to even.
  static double RoundToDigit(double value, int digit);

  // Whether a character typed into an operand field is admitted.
  static bool AdmitKey(QChar c);

  static QString roundingLabel(int digit);

  double firstOperand() const { return m_first; }
  double secondOperand() const { return m_second; }
  int roundDigit() const { return m_roundDigit; }
  std::optional<Operation> lastOperation() const { return m_lastOperation; }

 private:
  double compute(Operation op) const;
  long double read(const QString& text) const;
  QString write(double value) const;

  std::optional<QChar> m_separator;

  double m_first = 0;
  double m_second = 0;
  qint8 m_roundDigit = kStartDigit;
  std::optional<Operation> m_lastOperation;
};
