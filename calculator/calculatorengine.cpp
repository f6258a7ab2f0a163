/*
 * Turns two operand texts and an operation into a result text and a log line, and redoes that
 * result when the rounding digit moves. Calculate stores the operands and the operation in the
 * engine; ShiftRoundDigit runs compute on them again, so it has a result to give only after a
 * Calculate that succeeded. Both round after computing and keep the unrounded operands, so
 * repeated shifts never round an already rounded value.
 */
#include "calculatorengine.h"

#include "apperror.h"
#include "floatmath.h"
#include "numbertext.h"

#include <cstdlib>

MessageText messageText(CalculatorMessage message) {
  switch (message) {
    case CalculatorMessage::EmptyField:
      return {false, QStringLiteral("Введите цифровые значения в поле для вычисления!")};
    case CalculatorMessage::RejectedKey:
      return {true, QStringLiteral("Ввод буквенных значений недопустим!!!!!!")};
    case CalculatorMessage::DivisionByZero:
      return {true, QStringLiteral("Деление на ноль недопустимо!!!!")};
  }
  return {};
}

QString displayName(Operation op) {
  switch (op) {
    case Operation::Sum: return QStringLiteral("Сумма");
    case Operation::Difference: return QStringLiteral("Разность");
    case Operation::Product: return QStringLiteral("произведение");
    case Operation::Quotient: return QStringLiteral("частное");
  }
  return {};
}

namespace {

QString logSign(Operation op) {
  switch (op) {
    case Operation::Sum: return QStringLiteral(" + ");
    case Operation::Difference: return QStringLiteral(" - ");
    case Operation::Product: return QStringLiteral(" * ");
    case Operation::Quotient: return QStringLiteral(" : ");
  }
  return {};
}

}  // namespace

CalculateOutcome CalculatorEngine::Calculate(Operation op, const QString& first, const QString& second) {
  // Refusals return before anything is stored, so the previous operands and operation stay
  // available to ShiftRoundDigit.
  if (first.isEmpty() || second.isEmpty())
    return {std::nullopt, CalculatorMessage::EmptyField};
  // Only the exact text "0" is caught here; "00" or "0,0" reach the division
  // and fail there.
  if (op == Operation::Quotient && second == QStringLiteral("0"))
    return {std::nullopt, CalculatorMessage::DivisionByZero};

  m_first = floatmath::toDouble(read(first));
  m_second = floatmath::toDouble(read(second));
  const double rounded = RoundToDigit(compute(op), m_roundDigit);

  Calculation c;
  c.resultText = write(rounded);
  c.displayName = displayName(op);
  // The operands are written back from the stored numbers, not copied from the fields, and only
  // the result is rounded.
  c.logLine = write(m_first) + logSign(op) + write(m_second) + QStringLiteral(" = ") +
              c.resultText;
  // Set last: an operation whose reading, computing or rounding threw does not become the one to
  // repeat.
  m_lastOperation = op;
  return {c, std::nullopt};
}

long double CalculatorEngine::read(const QString& text) const {
  return TextToNumber(text, m_separator.value_or(numbertext::decimalSeparator()));
}

QString CalculatorEngine::write(double value) const {
  return NumberToText(value, m_separator.value_or(numbertext::decimalSeparator()));
}

double CalculatorEngine::compute(Operation op) const {
  const long double a = m_first;
  const long double b = m_second;
  long double raw = 0;
  switch (op) {
    case Operation::Sum: raw = a + b; break;
    case Operation::Difference: raw = a - b; break;
    case Operation::Product: raw = a * b; break;
    case Operation::Quotient: raw = floatmath::divide(a, b); break;
  }
  return floatmath::toDouble(raw);
}

RoundingShift CalculatorEngine::ShiftRoundDigit(int step) {
  // The digit is not clamped here; the two flags below tell the caller when a further step would
  // leave the range -15 to 0.
  m_roundDigit = static_cast<qint8>(m_roundDigit + step);
  RoundingShift shift;
  shift.label = roundingLabel(m_roundDigit);
  shift.stepDownAvailable = m_roundDigit > kFinestDigit;
  shift.stepUpAvailable = m_roundDigit < kCoarsestDigit;
  if (m_lastOperation) {
    try {
      shift.resultText = write(RoundToDigit(compute(*m_lastOperation), m_roundDigit));
    } catch (const AppError& e) {
      shift.error = e.message();
    }
  }
  return shift;
}

double CalculatorEngine::RoundToDigit(double value, int digit) {
  // The factor is the double nearest to 10^digit; for negative digits it is
  // not exactly a power of ten, so decimal halves fall just beside the half
  // (1,25 at -1 gives 1,2).
  const long double power = floatmath::powerOfTen(std::abs(digit));
  const double factor = static_cast<double>(digit < 0 ? 1.0L / power : power);
  const long double q = static_cast<long double>(value) / factor;
  // The quotient has to fit a signed 64-bit integer, so finer digits narrow the range: at -15 the
  // value may reach only about 9223. For 2 / 3 at -2, q is about 66.67, n is 67 and the result
  // 0.67.
  const long long n = floatmath::roundToInt64(q);
  return floatmath::toDouble(static_cast<long double>(n) * factor);
}

bool CalculatorEngine::AdmitKey(QChar c) {
  // Character 8 is the backspace. A minus sign and a point are refused, and the comma is admitted
  // whatever m_separator holds.
  return (c >= u'0' && c <= u'9') || c == u',' || c == QChar(8);
}

QString CalculatorEngine::roundingLabel(int digit) {
  return QStringLiteral("Округление до ") + QString::number(digit);
}
