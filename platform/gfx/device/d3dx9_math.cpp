// Matrices and vectors for row vectors: a point p becomes p * M, so the
// translation sits in the fourth row and products read left to right in the
// order the transforms apply.

#include "platform/gfx/d3dx9.h"

#include <cmath>
#include <cstring>

// Does the vector and matrix arithmetic behind the D3DX calls: products, transposes, the basic
// transforms, and the view and projection matrices. The builders list their sixteen numbers row by
// row and hand back pOut, so calls can be nested. Composite work rests on the small pieces: the
// matrix operators call D3DXMatrixMultiply, yaw-pitch-roll multiplies three rotations, and the
// view matrix is made from normalize, cross and dot. Pointers are used without a null check.
D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator*=(float f)
{
    x *= f;
    y *= f;
    z *= f;
    return *this;
}

// A default matrix is all zeros, not the identity, so a point multiplied by it collapses to the
// origin.
D3DXMATRIX::D3DXMATRIX() : D3DMATRIX{} { std::memset(m, 0, sizeof m); }

// Reads sixteen consecutive floats, the first four being the first row.
D3DXMATRIX::D3DXMATRIX(const float* f) : D3DMATRIX{} { std::memcpy(m, f, sizeof m); }

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
    : D3DMATRIX{}
{
    const float values[16] = {f11, f12, f13, f14, f21, f22, f23, f24, f31, f32, f33, f34, f41, f42, f43, f44};
    std::memcpy(m, values, sizeof m);
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const
{
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, this, &mat);
    return product;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat)
{
    // The same object may be output and left factor because D3DXMatrixMultiply finishes its sums
    // before writing. The new transform applies after those already in this matrix.
    D3DXMatrixMultiply(this, this, &mat);
    return *this;
}

bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const
{
    // Exact comparison without a tolerance: rounding differences count, and a matrix holding a NaN
    // is unequal even to itself.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != mat.m[r][c])
                return false;
    return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut)
{
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2)
{
    // Summed into a local because pOut may be pM1 or pM2; writing in place would destroy entries
    // that later sums still read. Order matters: a translation by 1 along x times a scaling by 2
    // has 2 in its fourth row, as the move happens first and is then scaled.
    D3DXMATRIX product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += pM1->m[r][k] * pM2->m[k][c];
            product.m[r][c] = sum;
        }
    *pOut = product;
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM)
{
    // The local copy lets a matrix be transposed onto itself.
    D3DXMATRIX transposed;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            transposed.m[r][c] = pM->m[c][r];
    *pOut = transposed;
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z)
{
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz)
{
    *pOut = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float angle)
{
    // Radians. A positive angle turns +Y towards +Z: at a quarter turn the second row is (0, 0,
    // 1).
    const float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float angle)
{
    // A positive angle turns +Z towards +X, which is why the minus sign sits in the first row here
    // and not in the third.
    const float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float angle)
{
    // A positive angle turns +X towards +Y.
    const float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, float yaw, float pitch, float roll)
{
    // Applied to a point from left to right: roll about Z, then pitch about X, then yaw about Y.
    // The parameters come in the opposite order.
    D3DXMATRIX rollZ, pitchX, yawY;
    D3DXMatrixRotationZ(&rollZ, roll);
    D3DXMatrixRotationX(&pitchX, pitch);
    D3DXMatrixRotationY(&yawY, yaw);
    *pOut = rollZ * pitchX * yawY;
    return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp)
{
    // The eye and the target must differ, and up must not be parallel to the line between them, or
    // an axis has no direction. With the eye at (0, 0, -5), the target at the origin and up (0, 1,
    // 0), the axes come out as plain X, Y and Z and the origin lands at z = 5.
    D3DXVECTOR3 zAxis = *pAt - *pEye;
    D3DXVec3Normalize(&zAxis, &zAxis);
    D3DXVECTOR3 xAxis;
    D3DXVec3Cross(&xAxis, pUp, &zAxis);
    D3DXVec3Normalize(&xAxis, &xAxis);
    D3DXVECTOR3 yAxis;
    // Needs no normalizing, being the cross product of two perpendicular unit vectors.
    D3DXVec3Cross(&yAxis, &zAxis, &xAxis);
    *pOut = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0, //
                       xAxis.y, yAxis.y, zAxis.y, 0, //
                       xAxis.z, yAxis.z, zAxis.z, 0, //
                       -D3DXVec3Dot(&xAxis, pEye), -D3DXVec3Dot(&yAxis, pEye), -D3DXVec3Dot(&zAxis, pEye), 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float aspect, float zn, float zf)
{
    // fovy is the full vertical angle in radians: a right angle gives a yScale of 1, and an aspect
    // of 2 then gives an xScale of 0.5.
    const float yScale = 1.0f / std::tan(fovy / 2.0f);
    const float xScale = yScale / aspect;
    // Maps zn to 0 and zf to 1 once divided by w, which the matrix sets to the view-space z. With
    // zn = 1 and zf = 2, depth is 2: z = 2 gives (4 - 2) / 2 = 1, and z = 1 gives 0. The two
    // planes must differ.
    const float depth = zf / (zf - zn);
    *pOut = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -zn * depth, 0);
    return pOut;
}

float D3DXVec3Length(const D3DXVECTOR3* pV) { return std::sqrt(D3DXVec3Dot(pV, pV)); }

float D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    *pOut = D3DXVECTOR3(pV1->y * pV2->z - pV1->z * pV2->y, pV1->z * pV2->x - pV1->x * pV2->z,
                        pV1->x * pV2->y - pV1->y * pV2->x);
    return pOut;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV)
{
    // Measured before pOut is written, so a vector can be normalized in place. A zero length takes
    // the default vector instead of dividing by zero.
    const float length = D3DXVec3Length(pV);
    *pOut = length > 0.0f ? *pV / length : D3DXVECTOR3();
    return pOut;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM)
{
    // The implied fourth coordinate of 1 is what lets the translation row act on the point.
    const float in[4] = {pV->x, pV->y, pV->z, 1.0f};
    float out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = in[0] * pM->m[0][c] + in[1] * pM->m[1][c] + in[2] * pM->m[2][c] + in[3] * pM->m[3][c];
    // Brings a projected point back to ordinary coordinates; a w of zero is replaced by 1 to keep
    // the division finite.
    const float w = out[3] != 0.0f ? out[3] : 1.0f;
    *pOut = D3DXVECTOR3(out[0] / w, out[1] / w, out[2] / w);
    return pOut;
}
