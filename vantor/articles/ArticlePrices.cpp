/*
 * Works out net and gross prices from the texts of the price boxes. The save's derivation runs in
 * a fixed order on one PriceBoxes: markup, multiplier, then the gross prices, each step reading
 * what the one before wrote. Texts are read through boxNumber and written through priceText, so
 * empty or invalid boxes count as 0 and skip their rule.
 */
#include "ArticlePrices.h"

#include "core/HungarianFormat.h"

#include <cmath>

namespace vantor::articles {

double boxNumber(const QString& text) {
    const auto number = parseNumber(text);
    if (!number || !std::isfinite(*number))
        return 0.0;
    return *number;
}

QString priceText(double value) {
    return formatNumber(value);
}

PriceDerivation derivePricesOnSave(PriceBoxes& boxes,
                                   const std::function<bool(PriceQuestion)>& ask, bool keepNet) {
    PriceDerivation done;
    // A purchase price of 0 switches off both net rules at once, which is how keepNet works.
    const double purchase = keepNet ? 0.0 : boxNumber(boxes.purchase);

    if (purchase > 0 && boxNumber(boxes.markup) > 0) {
        // Purchase 100 with markup 25 gives net 125.
        const double net = purchase * (boxNumber(boxes.markup) / 100.0 + 1.0);
        if (boxNumber(boxes.net) > 0) {
            done.askedMarkup = true;
            if (ask(PriceQuestion::Markup)) {
                // Clearing the multiplier keeps the next rule from replacing the net just
                // accepted.
                boxes.multiplier = QStringLiteral("0");
                boxes.net = priceText(net);
                done.net = net;
                done.netFocus = true;
            }
        } else {
            boxes.net = priceText(net);
            done.net = net;
        }
    }

    // Sees the net the markup rule may have just filled in. With purchase 100, markup 25,
    // multiplier 1,5 and an empty net, 125 is written unasked, then this rule asks; Yes gives 150.
    if (purchase > 0 && boxNumber(boxes.multiplier) > 0) {
        const double net = purchase * boxNumber(boxes.multiplier);
        if (boxNumber(boxes.net) > 0) {
            done.askedMultiplier = true;
            if (ask(PriceQuestion::Multiplier)) {
                boxes.markup = QStringLiteral("0");
                boxes.net = priceText(net);
                done.net = net;
                done.netFocus = true;
            }
        } else {
            boxes.net = priceText(net);
            done.net = net;
        }
    }

    // Reads the net back from its box, so a net derived above is used: 125 at 27 % gives 158,75.
    if (const double net = boxNumber(boxes.net), vat = boxNumber(boxes.vat); net > 0 && vat > 0) {
        done.gross = net * (vat / 100.0 + 1.0);
        boxes.gross = priceText(*done.gross);
    }
    if (const double net = boxNumber(boxes.organisingNet), vat = boxNumber(boxes.organisingVat);
        net > 0 && vat > 0) {
        done.organisingGross = net * (vat / 100.0 + 1.0);
        boxes.organisingGross = priceText(*done.organisingGross);
    }
    return done;
}

bool netFromGrossBox(const QString& gross, const QString& vat, QString& net) {
    const double grossValue = boxNumber(gross);
    // A negative net counts as set and stays.
    if (!(grossValue > 0) || boxNumber(net) != 0)
        return false;
    // Gross 127 at 27 % gives net 100; an empty VAT divides by 1, so the net equals the gross.
    net = priceText(grossValue / (boxNumber(vat) / 100.0 + 1.0));
    return true;
}

} // namespace vantor::articles
