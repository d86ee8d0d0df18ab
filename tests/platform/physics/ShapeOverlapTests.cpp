#include <cmath>
#include <random>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "platform/physics/ShapeOverlap.h"

namespace tk {
namespace {

// The shapes the world builds: circles, boxes, and the capsules' rounded bars, at a few sizes.
struct Shapes {
    Shapes() {
        for (float r : {0.01f, 0.3f, 0.6f, 5.0f}) {
            b2CircleShape c;
            c.m_radius = r;
            c.m_p.Set(r * 0.5f, -r);
            circles.push_back(c);
        }
        for (b2Vec2 half : {b2Vec2(0.5f, 1), b2Vec2(2, 2), b2Vec2(80, 60)}) {
            b2PolygonShape p;
            p.SetAsBox(half.x, half.y, b2Vec2(0.25f, -0.5f), 0.3f);
            polygons.push_back(p);
        }
        b2PolygonShape bar;
        bar.SetAsBox(0.7f, 0.005f);
        bar.m_radius = 0.3f;
        polygons.push_back(bar);
    }
    std::vector<b2CircleShape> circles;
    std::vector<b2PolygonShape> polygons;
};

float Reach(const b2Shape& s) {
    if (s.GetType() == b2Shape::e_circle)
        return s.m_radius + static_cast<const b2CircleShape&>(s).m_p.Length();
    b2AABB box;
    s.ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    return b2Max(box.upperBound.Length(), box.lowerBound.Length());
}

// Every pair of kinds, placed far out in the town and turned at random, the second shape at distances
// around touching (mostly within a few centimetres of it): the answer is Box2D's own, every time.
TEST(ShapeOverlap, TellsWhatBox2dsExactTestTells) {
    Shapes shapes;
    std::vector<const b2Shape*> all;
    for (const auto& c : shapes.circles)
        all.push_back(&c);
    for (const auto& p : shapes.polygons)
        all.push_back(&p);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    int overlapping = 0, apart = 0;
    for (const b2Shape* a : all) {
        for (const b2Shape* b : all) {
            for (int i = 0; i < 400; ++i) {
                b2Vec2 at(200 * unit(random), 200 * unit(random));
                b2Transform xa(at, b2Rot(3.2f * unit(random)));
                // A direction, and a distance near the sum of the reaches or anywhere up to it.
                float angle = 3.2f * unit(random);
                float reach = Reach(*a) + Reach(*b);
                float distance =
                    i % 4 == 0 ? reach * (1 + unit(random)) : reach * (0.5f + 0.5f * unit(random));
                b2Transform xb(at + distance * b2Vec2(std::cos(angle), std::sin(angle)),
                               b2Rot(3.2f * unit(random)));
                // Near the edge: halve the way between the first shape's place (overlapping, when it
                // is) and there until the edge is found, then stand up to 3 mm to either side of it.
                if (i % 2 == 1 && b2TestOverlap(a, 0, b, 0, xa, b2Transform(at, xb.q))) {
                    b2Vec2 toward = xb.p - at;
                    float in = 0, out = 1;
                    if (b2TestOverlap(a, 0, b, 0, xa, xb)) out = 2 * reach / b2Max(toward.Length(), 1e-3f);
                    for (int k = 0; k < 30; ++k) {
                        float mid = 0.5f * (in + out);
                        xb.p = at + mid * toward;
                        (b2TestOverlap(a, 0, b, 0, xa, xb) ? in : out) = mid;
                    }
                    xb.p = at + in * toward +
                           static_cast<float>(i % 7 - 3) * 0.001f * b2Vec2(std::cos(angle), std::sin(angle));
                }
                bool expected = b2TestOverlap(a, 0, b, 0, xa, xb);
                ASSERT_EQ(ShapesOverlap(*a, xa, *b, xb), expected)
                    << "kinds " << a->GetType() << " and " << b->GetType() << ", case " << i;
                (expected ? overlapping : apart)++;
            }
        }
    }
    EXPECT_GT(overlapping, 5000);
    EXPECT_GT(apart, 5000);
}

} // namespace
} // namespace tk

namespace tk {
namespace {

// A plain answer holds for as far as it says: moved apart or together by less than its slack, in all,
// the two shapes still get the same answer from Box2D's exact test.
TEST(ShapeOverlap, APlainAnswerHoldsWithinItsSlack) {
    Shapes shapes;
    std::vector<const b2Shape*> all;
    for (const auto& c : shapes.circles)
        all.push_back(&c);
    for (const auto& p : shapes.polygons)
        all.push_back(&p);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1), part(0, 0.98f);
    int checked = 0;
    for (const b2Shape* a : all) {
        for (const b2Shape* b : all) {
            for (int i = 0; i < 300; ++i) {
                b2Vec2 at(100 * unit(random), 100 * unit(random));
                b2Transform xa(at, b2Rot(3.2f * unit(random)));
                float reach = Reach(*a) + Reach(*b);
                float angle = 3.2f * unit(random);
                b2Transform xb(at + reach * (1 + 0.6f * unit(random)) *
                                        b2Vec2(std::cos(angle), std::sin(angle)),
                               b2Rot(3.2f * unit(random)));
                float slack = 0;
                bool answer = ShapesOverlap(*a, xa, *b, xb, slack);
                ASSERT_EQ(answer, b2TestOverlap(a, 0, b, 0, xa, xb));
                if (slack <= 0) continue;
                // Spend the slack: part on moving `b`, part on turning it about its origin (its points
                // travel the chord of the turn times their distance from the origin), and the rest on
                // moving `a`.
                float budget = slack * part(random);
                float move = budget * part(random);
                float turnBudget = (budget - move) * part(random);
                float turn = 2 * std::asin(std::min(1.0f, turnBudget / (2 * Reach(*b))));
                float heading = 3.2f * unit(random);
                b2Transform movedB(xb.p + move * b2Vec2(std::cos(heading), std::sin(heading)),
                                   b2Rot(xb.q.GetAngle() + (i % 2 ? turn : -turn)));
                float rest = budget - move - turnBudget;
                b2Transform movedA(xa.p + rest * b2Vec2(std::sin(heading), -std::cos(heading)), xa.q);
                ASSERT_EQ(b2TestOverlap(a, 0, b, 0, movedA, movedB), answer)
                    << "kinds " << a->GetType() << " and " << b->GetType() << ", case " << i << ", slack "
                    << slack;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

} // namespace
} // namespace tk

namespace tk {
namespace {

// A circle off a box's corner, a few centimetres clear of it or into it: its centre is nearer to both
// edges' lines than its radius, yet the answer is plain (by its distance to the corner) and holds while
// it moves by less than its slack straight toward the corner or away from it.
TEST(ShapeOverlap, ACircleOffACornerIsToldByItsDistanceToIt) {
    b2PolygonShape box;
    box.SetAsBox(2, 2);
    b2CircleShape ball;
    ball.m_radius = 0.5f;
    const b2Vec2 diagonal(std::sqrt(0.5f), std::sqrt(0.5f));
    const float radii = ball.m_radius + box.m_radius;
    for (float clear : {0.05f, 0.03f, -0.03f, -0.05f, -0.2f}) {
        SCOPED_TRACE(clear);
        b2Transform xBox(b2Vec2(120, -40), b2Rot(0.7f));
        b2Transform xBall(b2Mul(xBox, b2Vec2(2, 2) + (radii + clear) * diagonal), b2Rot(0));
        float slack = 0;
        bool overlapping = ShapesOverlap(ball, xBall, box, xBox, slack);
        ASSERT_EQ(overlapping, b2TestOverlap(&ball, 0, &box, 0, xBall, xBox));
        EXPECT_EQ(overlapping, clear < 0);
        EXPECT_GT(slack, std::fabs(clear) - 0.011f);
        for (float way : {-1.0f, 1.0f}) {
            b2Transform moved(xBall.p + way * 0.98f * slack * b2Mul(xBox.q, diagonal), xBall.q);
            EXPECT_EQ(b2TestOverlap(&ball, 0, &box, 0, moved, xBox), overlapping) << "moved " << way;
        }
    }
}

} // namespace
} // namespace tk
