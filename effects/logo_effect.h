#pragma once
// The opening: ten blurred copies of the logo converge into one, the sharp
// logo holds, then it dissolves while three blurred copies stretch sideways.
//
//   local time  0 ........ 3.0 ........ 6.0 ........ 7.4
//   phase       1 converge  2 hold       3 dissolve

#include "effects/effect.h"
#include "effects/quad_image.h"

class LogoEffect : public Effect {
public:
    static constexpr int QuadCount = 11;
    static constexpr int BlurredCopies = 10; // quads 0 to 9; 0 holds the blurred picture
    static constexpr int Sharp = 10;         // the quad with the sharp picture

    int create() override;
    int destroy() override;
    int update(const FrameInput& frame) override;
    int render() override;

    // What the last update chose (0 before any) and the quads it set up.
    int currentPhase() const { return phase; }
    const QuadImage& quad(int i) const { return quads[i]; }

private:
    void converge(double t);
    void hold();
    void dissolve(double t);
    void drawBlurredCopies(int count);
    void drawSharp();

    QuadImage quads[QuadCount];
    int phase = 0;
};
