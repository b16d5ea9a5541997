/*
 * Returns the text's tail, counting characters in UTF-16 units and cutting at the matching UTF-8
 * byte offset.
 */
#include "wallet/WalletText.h"

#include "platform/ui/Utf16.h"

std::string WalletText::lastCharacters(const std::string& text, size_t count)
{
    size_t length = ui::utf16::length(text);
    if (length <= count)
        return text;
    return text.substr(ui::utf16::byteOffset(text, length - count));
}
