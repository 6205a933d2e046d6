#pragma once

/** A complex number as two 32-bit floats, real part first (8 bytes, no padding).

    The toolkit passes and returns it by value: the scalar operand of the complex vector
    operations, the result of the complex reductions and of the single-bin transform. Arrays of
    complex values are not arrays of this type but interleaved floats (value k at 2k and 2k + 1).
*/
struct ComplexFloat
{
    float re = 0.0f;
    float im = 0.0f;
};

static_assert (sizeof (ComplexFloat) == 2 * sizeof (float), "ComplexFloat must be two packed floats");
