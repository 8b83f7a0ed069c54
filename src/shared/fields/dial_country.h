#pragma once

#include <QHashFunctions>
#include <QString>

namespace tavrin {

/// A country a phone number is dialled in. Equal by ISO code.
struct DialCountry {
    QString isoCode;
    QString dialCode;
    QString flagAsset;
    int minDigits = 0;
    int maxDigits = 0;

    /// The one country the client knows.
    [[nodiscard]] static DialCountry myanmar();

    friend bool operator==(const DialCountry &a, const DialCountry &b)
    {
        return a.isoCode == b.isoCode;
    }
};

[[nodiscard]] inline size_t qHash(const DialCountry &country, size_t seed = 0)
{
    return qHash(country.isoCode, seed);
}

} // namespace tavrin
