#pragma once
// How the music shapes the sphere: each vertex moves along its normal by an
// amount taken from one spectrum bin. Vertices 0 to 31 (the poles and the
// first five meridians) follow the left channel's bins 0 to 31 and swell as
// it gets louder; vertices 32 to 61 follow the right channel's bins 0 to 29
// and stand out further the quieter it is.

#include "effects/sphere_model.h"

// One deformed copy of the sphere (VertexCount used).
using SphereCopy = std::array<D3DXVECTOR3, SphereModel::VertexSlots>;

// Right-channel bins below this count as this: the right half's displacement
// grows with -log10 of the bin, so silence would push it out without bound.
constexpr float QuietestRightBin = 1e-4f;

// How far a vertex moves out for a left or right bin of this loudness.
float leftDisplacement(float bin);
float rightDisplacement(float bin);

// The sphere shaped by the two 64-bin spectra; while nothing plays, the
// sphere as it is.
void deformSphere(const float* left, const float* right, bool playing, SphereCopy& target);
