#include "ArticleFieldRules.h"

#include "core/HungarianFormat.h"
#include "recordset/Conversion.h"

#include <algorithm>

namespace vantor::articles {

namespace {

// A box of the article window that takes digits only, or digits and the decimal comma, and
// the number of characters it allows where it sets a limit of its own (0: none).
struct DigitBox {
    const char* field;
    bool comma;
    int maxLength;
};

const DigitBox kDigitBoxes[] = {
    {"vámtarifaszám", false, 10},   {"FökönyviSzám", true, 6},     {"DarabszámCsomagban", true, 3},
    {"NETTO", true, 0},              {"AFA", true, 0},              {"BRUTTO", true, 0},
    {"BESZNETTO", true, 0},          {"MENNYISEG", true, 0},        {"ARRESSZAZA", true, 0},
    {"EgységnyiSúly", true, 0},      {"TermékdíjTétel", true, 0},   {"CSKID", true, 30},
    {"NettóSzervezésiDíj", true, 0}, {"BruttóSzervezésiDíj", true, 0},
    {"VezetöFizetés", true, 10},     {"TávolságKM", true, 10},      {"NettoSuly", true, 0},
    {"BruttoSuly", true, 0},         {"KulonosMennyiseg", true, 0}, {"KVTDKedvezmény", true, 3},
    {"KedvezménySzázalék", true, 0}, {"Szorzó", true, 0},           {"JOVEDEKADO", true, 0},
    {"FOGYASZTOA", true, 0},
};

bool digitsAndComma(const QString& text, bool comma) {
    return std::all_of(text.begin(), text.end(), [comma](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (comma && c == QLatin1Char(','));
    });
}

const DigitBox* digitBox(const QString& field) {
    for (const DigitBox& box : kDigitBoxes)
        if (field.compare(QString::fromUtf8(box.field), Qt::CaseInsensitive) == 0)
            return &box;
    return nullptr;
}

// Whether the box takes the text: its characters only, within its length.
bool takesText(const DigitBox& box, const QString& text) {
    return !text.isEmpty() && digitsAndComma(text, box.comma) &&
           (box.maxLength <= 0 || text.size() <= box.maxLength);
}

// Whether the box shows the number as the window writes it: the regional text with 15
// significant digits.
bool showsIn(const DigitBox& box, double value) {
    return takesText(box, formatNumber(value));
}

bool isNumber(const Value& value) {
    return value.kind() == Value::Kind::Double || value.kind() == Value::Kind::Int32 ||
           value.kind() == Value::Kind::Int16;
}

Status refused(const db::ColumnInfo& column, const Value& value) {
    return Status(ErrConversion, QStringLiteral("Adattípus-eltérés: a(z) %1 mezőbe nem írható: %2")
                                     .arg(column.name, value.toDisplayText()));
}

} // namespace

Status articleWindowTakes(const db::ColumnInfo& column, const Value& value, Value* stored) {
    Value typed = value;
    const DigitBox* box = digitBox(column.name);
    if (box && !value.isNull()) {
        // A number reaches the box as the window shows it, and the field from the box's text.
        const QString text =
            isNumber(value) ? formatNumber(*value.toNumber()) : value.toDisplayText().trimmed();
        if (!takesText(*box, text))
            return refused(column, value);
        typed = Value::text(text);
    }
    if (Status s = convertForField(column, typed, true, stored); !s)
        return s.number() == ErrConversion ? refused(column, value) : s;
    // Digits the box takes may still make a number it could not show again ("2e+15").
    if (box && isNumber(*stored) && !showsIn(*box, *stored->toNumber()))
        return refused(column, value);
    return {};
}

bool articleDigitBox(const QString& field) {
    return digitBox(field) != nullptr;
}

bool articleBoxShows(const QString& field, double value) {
    const DigitBox* box = digitBox(field);
    return !box || showsIn(*box, value);
}

bool articleBoxAdmits(const QString& field, const QString& text) {
    const std::optional<double> number = parseNumber(text);
    return !number || articleBoxShows(field, *number);
}

bool fitsPriceBox(double value) {
    return articleBoxShows(QStringLiteral("BESZNETTO"), value);
}

QString priceBoxRefusal(const QString& box, double value) {
    return QStringLiteral("Az eredmény (%1) nem írható %2 mezőbe: legfeljebb 15 értékes jegyű, "
                          "nem negatív szám lehet, tizedesvesszővel.")
        .arg(formatNumber(value), box);
}

QString purchasePriceRefusal(double value) {
    return priceBoxRefusal(QStringLiteral("a beszerzési ár"), value);
}

} // namespace vantor::articles
