// Private to Prismar: not installed, not part of its API (tests may include it).
// Reads the bit stream of a Rice-Golomb coded set: little-endian 32-bit words, bits taken from
// the least significant end.
#pragma once

#include <QByteArray>

namespace Prismar
{
class RiceBitReader
{
public:
    RiceBitReader(const QByteArray &data, int riceParameter, int numberEntries)
        : mData(data)
        , mRiceParameter(riceParameter)
        , mEntriesLeft(numberEntries)
    { }

    [[nodiscard]] bool hasOtherEntries() const { return mEntriesLeft > 0; }

    bool nextValue(quint32 &value)
    {
        quint32 quotient = 0;
        for (;;) {
            quint32 bit = 0;
            if (!readBits(1, bit)) {
                return false;
            }
            if (!bit) {
                break;
            }
            ++quotient;
        }
        quint32 remainder = 0;
        if (!readBits(mRiceParameter, remainder)) {
            return false;
        }
        value = (quotient << mRiceParameter) + remainder;
        --mEntriesLeft;
        return true;
    }

    bool readBits(int n, quint32 &value)
    {
        if (n > 32 || n < 0) {
            return false;
        }
        if (mBitsUsed == mWordBits && !nextWord()) {
            return false;
        }
        if (n <= mWordBits - mBitsUsed) {
            value = n == 32 ? mWord : (mWord & ((quint32(1) << n) - 1));
            mWord = n == 32 ? 0 : (mWord >> n);
            mBitsUsed += n;
            return true;
        }
        // The value goes on in the next word: its low bits are the ones left in this one.
        const int available = mWordBits - mBitsUsed;
        const quint32 low = mWord;
        mBitsUsed = mWordBits;
        quint32 high = 0;
        if (!readBits(n - available, high)) {
            return false;
        }
        value = low | (high << available);
        return true;
    }

    bool nextWord()
    {
        const qsizetype size = mData.size();
        if (mPosition >= size) {
            return false;
        }
        const auto *bytes = reinterpret_cast<const uchar *>(mData.constData());
        mWord = bytes[mPosition++];
        mWordBits = 8;
        for (; mWordBits < 32 && mPosition < size; mWordBits += 8) {
            mWord |= quint32(bytes[mPosition++]) << mWordBits;
        }
        mBitsUsed = 0;
        return true;
    }

private:
    const QByteArray mData;
    const int mRiceParameter;
    int mEntriesLeft;
    qsizetype mPosition = 0;
    // A last word of 1 to 3 bytes holds only their bits: nothing is read beyond the data.
    int mWordBits = 32;
    int mBitsUsed = 32;
    quint32 mWord = 0;
};
}
