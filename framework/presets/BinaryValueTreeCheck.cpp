#include "framework/presets/BinaryValueTreeCheck.h"

#include <cstdint>
#include <cstring>

namespace tovik
{

namespace
{
    // The type markers of juce::var::writeToStream.
    enum Marker : unsigned char
    {
        intMarker = 1,
        boolTrueMarker = 2,
        boolFalseMarker = 3,
        doubleMarker = 4,
        stringMarker = 5,
        int64Marker = 6,
        arrayMarker = 7,
        binaryMarker = 8
    };

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no lead byte without all its
    // continuation bytes.
    bool isValidUtf8 (const unsigned char* s, size_t n) noexcept
    {
        for (size_t i = 0; i < n;)
        {
            const auto lead = s[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            size_t extra = 0;
            std::uint32_t codePoint = 0, smallest = 0;

            if (lead >= 0xc2 && lead <= 0xdf)
            {
                extra = 1;
                codePoint = lead & 0x1fu;
                smallest = 0x80;
            }
            else if (lead >= 0xe0 && lead <= 0xef)
            {
                extra = 2;
                codePoint = lead & 0x0fu;
                smallest = 0x800;
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                extra = 3;
                codePoint = lead & 0x07u;
                smallest = 0x10000;
            }
            else
            {
                return false;
            }

            if (n - i <= extra)
                return false;

            for (size_t k = 1; k <= extra; ++k)
            {
                const auto next = s[i + k];

                if ((next & 0xc0) != 0x80)
                    return false;

                codePoint = (codePoint << 6) | (next & 0x3fu);
            }

            if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;

            i += extra + 1;
        }

        return true;
    }

    // JUCE's integer reader takes every digit of a leading number and wraps; ten digits are the fewest that can
    // wrap onto the smallest int, which it then negates.
    bool hasLongDigitRun (const unsigned char* s, size_t n) noexcept
    {
        size_t run = 0;

        for (size_t i = 0; i < n; ++i)
        {
            run = (s[i] >= '0' && s[i] <= '9') ? run + 1 : 0;

            if (run >= 10)
                return true;
        }

        return false;
    }

    /** Steps through the layout as juce::ValueTree::readFromStream and juce::var::readFromStream would. */
    class Walker
    {
    public:
        Walker (const unsigned char* data, size_t size) noexcept : position (data), end (data + size) {}

        bool tree (int depth) noexcept
        {
            if (depth > maximumBinaryValueTreeDepth || ! counted() || ! string())
                return false;

            int properties = 0;

            if (! count (properties))
                return false;

            for (int i = 0; i < properties; ++i)
                if (! counted() || ! string() || ! value (depth + 1))
                    return false;

            int children = 0;

            if (! count (children))
                return false;

            for (int i = 0; i < children; ++i)
                if (! tree (depth + 1))
                    return false;

            return true;
        }

    private:
        bool counted() noexcept { return ++entries <= maximumBinaryValueTreeEntries; }

        size_t left() const noexcept { return static_cast<size_t> (end - position); }

        bool skip (size_t n) noexcept
        {
            if (n > left())
                return false;

            position += n;
            return true;
        }

        // OutputStream::writeCompressedInt: a byte holding the sign and the number of bytes that follow (at most
        // four), then the magnitude in little-endian order. JUCE negates the magnitude (undefined for the smallest
        // int) and reserves for any count; counts here are never negative and never exceed the bytes left.
        bool count (int& result) noexcept
        {
            if (left() < 1)
                return false;

            const auto sizeByte = *position++;

            if ((sizeByte & 0x80) != 0 || sizeByte > 4 || left() < sizeByte)
                return false;

            std::uint32_t magnitude = 0;

            for (unsigned k = 0; k < sizeByte; ++k)
                magnitude |= static_cast<std::uint32_t> (position[k]) << (8 * k);

            position += sizeByte;

            if (magnitude > left())
                return false;

            result = static_cast<int> (magnitude);
            return true;
        }

        // InputStream::readString: bytes up to a zero, which must be inside the data. Names are never empty.
        bool string() noexcept
        {
            const auto* zero = static_cast<const unsigned char*> (std::memchr (position, 0, left()));

            if (zero == nullptr || zero == position || ! isValidUtf8 (position, static_cast<size_t> (zero - position)))
                return false;

            position = zero + 1;
            return true;
        }

        bool value (int depth) noexcept
        {
            if (depth > maximumBinaryValueTreeDepth)
                return false;

            int size = 0;

            if (! count (size))
                return false;

            if (size == 0)
                return true;

            const auto marker = *position++;
            const auto rest = static_cast<size_t> (size - 1);

            switch (marker)
            {
                case intMarker:       return skip (4);
                case int64Marker:     return skip (8);
                case doubleMarker:    return skip (8);
                case boolTrueMarker:
                case boolFalseMarker: return true;

                case stringMarker:
                {
                    // Read as text up to its first zero, which need not be there.
                    const auto* zero = static_cast<const unsigned char*> (std::memchr (position, 0, rest));
                    const auto length = zero != nullptr ? static_cast<size_t> (zero - position) : rest;
                    return isValidUtf8 (position, length) && ! hasLongDigitRun (position, length) && skip (rest);
                }

                case arrayMarker:
                {
                    int elements = 0;

                    if (! count (elements))
                        return false;

                    for (int i = 0; i < elements; ++i)
                        if (! value (depth + 1))
                            return false;

                    return true;
                }

                // An empty block holds no memory: JUCE compares two of them (a property set twice) by passing
                // its null data to memcmp, which is undefined.
                case binaryMarker: return rest > 0 && skip (rest);

                default: return skip (rest); // markers JUCE skips over
            }
        }

        const unsigned char* position;
        const unsigned char* const end;
        int entries = 0;
    };
} // namespace

bool isReadableBinaryValueTree (const void* data, std::size_t numBytes) noexcept
{
    if (data == nullptr || numBytes == 0)
        return false;

    return Walker (static_cast<const unsigned char*> (data), numBytes).tree (0);
}

} // namespace tovik
