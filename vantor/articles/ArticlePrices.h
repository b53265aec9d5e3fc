#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vantor::articles {

// A box's text as a number, as NullToZero reads it: the number in the regional form (decimal
// comma); 0 for an empty text, a text that is no number, or a value that is not finite.
double boxNumber(const QString& text);

// A price as a box shows it: the regional text of the number with every significant digit of
// the double (15), not rounded to cents ("78,740157480315").
QString priceText(double value);

// The price boxes that the save and the gross boxes work on, as texts.
struct PriceBoxes {
    QString net;             // NETTO
    QString vat;             // AFA
    QString gross;           // BRUTTO
    QString purchase;        // BESZNETTO
    QString markup;          // ARRESSZAZA
    QString multiplier;      // Szorzó
    QString organisingNet;   // NettóSzervezésiDíj
    QString organisingVat;   // the organising row's AFA
    QString organisingGross; // BruttóSzervezésiDíj
};

// The two questions the save may ask before it overwrites a net price.
enum class PriceQuestion { Markup, Multiplier };

// What the save's derivation did.
struct PriceDerivation {
    bool askedMarkup = false;
    bool askedMultiplier = false;
    bool netFocus = false; // a Yes moved the focus to the net price box
    // The prices worked out and written into the boxes' texts, each where it was.
    std::optional<double> net;
    std::optional<double> gross;
    std::optional<double> organisingGross;
};

// The save's price rules on the boxes: the net price from the purchase price with the markup
// (asking first when a net price is set; Yes also clears the multiplier), then with the
// multiplier (asking likewise; Yes also clears the markup), then both gross prices from their
// net price and VAT when both are above 0. ask() answers true for Yes. With keepNet the net
// price stays as it is (one the user has just confirmed): neither rule runs nor asks.
PriceDerivation derivePricesOnSave(PriceBoxes& boxes,
                                   const std::function<bool(PriceQuestion)>& ask,
                                   bool keepNet = false);

// Leaving a gross box: the net worked back from the gross when the gross is above 0 and the
// net is 0 (or empty); otherwise the net stays. True when it wrote the net.
bool netFromGrossBox(const QString& gross, const QString& vat, QString& net);

} // namespace vantor::articles
