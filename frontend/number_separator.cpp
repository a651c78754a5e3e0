/*
 * Groups the digits of texts longer than three characters: each such call fetches the translated
 * separator anew and leaves the splitting to InsertDigitGroups.
 */
#include "frontend/number_separator.h"

#include "framework/translation.h"
#include "framework/utils.h"

std::string InsertNumberSeparator(const char* digits) {
    const std::string text = digits ? digits : "";
    if (text.size() <= 3) return text;
    std::string separator = WideToUtf8(CTranslation::Get().GetString("number_seperator"));
    if (separator == "_") separator = " ";
    return InsertDigitGroups(text, separator);
}

std::string FormatNumberWithSeparator(const char* digits) { return InsertNumberSeparator(digits); }
