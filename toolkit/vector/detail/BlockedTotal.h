#pragma once

#include <cstdint>

/*  The toolkit's defining summation order, shared by the vector reductions and the statistics: a
    partial of the element type per block of `block` terms (the head of n mod block first), each
    added in order to a double total. Fixing the order fixes the bits on every machine; faster
    paths must reproduce it exactly. */
namespace toolkit_detail
{
    /** The blocks from `first` (a block boundary after the head) on, added to `total`; returns the
        unrounded total. Term (k) gives term k. */
    template <typename T, typename Term>
    double blockedTotal (std::int64_t n, std::int64_t block, Term term, double total, std::int64_t first) noexcept
    {
        for (auto start = first; start < n; start += block)
        {
            T partial = 0;

            for (auto k = start; k < start + block; ++k)
                partial += term (k);

            total += partial;
        }

        return total;
    }

    /** The first partial, over the head of n mod block terms, as the double total starts. */
    template <typename T, typename Term>
    double headTotal (std::int64_t head, Term term) noexcept
    {
        T partial = 0;

        for (std::int64_t k = 0; k < head; ++k)
            partial += term (k);

        return static_cast<double> (partial);
    }

    /** The whole blocked sum of terms 0..n − 1, unrounded; 0 for n <= 0. */
    template <typename T, typename Term>
    double blockedTotal (std::int64_t n, std::int64_t block, Term term) noexcept
    {
        if (n <= 0)
            return 0.0;

        const auto head = n % block;
        return blockedTotal<T> (n, block, term, headTotal<T> (head, term), head);
    }
}
