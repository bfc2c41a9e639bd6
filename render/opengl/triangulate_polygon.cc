/*
 * Cuts a polygon into triangles by ear clipping and returns indices into its points, three per
 * triangle. The points become a circular list; cut_ears walks it, emits each corner that can be
 * cut off and unlinks it. When a full lap finds none, it falls back in turn to dropping redundant
 * points, curing small crossings, and splitting the ring along a diagonal to start again on both
 * halves. Above 80 points a second list, sorted along a z-order curve, limits which nodes an ear
 * test visits.
 */
#include "render/opengl/triangulate_polygon.h"

#include <algorithm>
#include <deque>

namespace {

struct node {
    uint16_t index = 0;
    double x = 0;
    double y = 0;
    node* prev = nullptr;
    node* next = nullptr;
    uint32_t z = 0;  // 0: not computed yet
    node* prev_z = nullptr;
    node* next_z = nullptr;
};

// Twice the signed area: negative where a ring linked by link_ring is convex at q, positive where
// it is reflex, zero on a straight line. (0,0), (1,0), (1,1) give 0 * 0 - 1 * 1 = -1.
double area(node const* p, node const* q, node const* r) {
    return (q->y - p->y) * (r->x - q->x) - (q->x - p->x) * (r->y - q->y);
}

bool equals(node const* p, node const* q) { return p->x == q->x && p->y == q->y; }

// Points on the edges count as inside. The signs fit a triangle whose area() is negative, which
// the ear tests check first.
bool point_in_triangle(node const* a, node const* b, node const* c, node const* p) {
    return (c->x - p->x) * (a->y - p->y) - (a->x - p->x) * (c->y - p->y) >= 0 &&
           (a->x - p->x) * (b->y - p->y) - (b->x - p->x) * (a->y - p->y) >= 0 &&
           (b->x - p->x) * (c->y - p->y) - (c->x - p->x) * (b->y - p->y) >= 0;
}

// Tests the bounding box alone, so q must already be known to lie on the line through p and r.
bool on_segment(node const* p, node const* q, node const* r) {
    return q->x <= std::max(p->x, r->x) && q->x >= std::min(p->x, r->x) && q->y <= std::max(p->y, r->y) &&
           q->y >= std::min(p->y, r->y);
}

int sign(double v) { return (v > 0) - (v < 0); }

// Two segments cross when each has the other's ends on different sides. The later tests catch an
// end that lies on the other segment, including collinear overlap.
bool segments_intersect(node const* p1, node const* q1, node const* p2, node const* q2) {
    int const o1 = sign(area(p1, q1, p2));
    int const o2 = sign(area(p1, q1, q2));
    int const o3 = sign(area(p2, q2, p1));
    int const o4 = sign(area(p2, q2, q1));
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && on_segment(p1, p2, q1)) || (o2 == 0 && on_segment(p1, q2, q1)) ||
           (o3 == 0 && on_segment(p2, p1, q2)) || (o4 == 0 && on_segment(p2, q1, q2));
}

// At a convex corner b must lie on the inner side of both edges; at a reflex one either is enough.
bool locally_inside(node const* a, node const* b) {
    return area(a->prev, a, a->next) < 0 ? area(a, b, a->next) >= 0 && area(a, a->prev, b) >= 0
                                         : area(a, b, a->prev) < 0 || area(a, a->next, b) < 0;
}

// Even-odd test: each ring edge crossed by a ray from the midpoint towards larger x flips the
// result.
bool middle_inside(node const* a, node const* b) {
    double const mx = (a->x + b->x) / 2;
    double const my = (a->y + b->y) / 2;
    bool inside = false;
    node const* p = a;
    do {
        if ((p->y > my) != (p->next->y > my) && p->next->y != p->y &&
            mx < (p->next->x - p->x) * (my - p->y) / (p->next->y - p->y) + p->x)
            inside = !inside;
        p = p->next;
    } while (p != a);
    return inside;
}

bool intersects_polygon(node const* a, node const* b) {
    node const* p = a;
    do {
        // Edges that end at a or b touch the diagonal there and are skipped. The index is
        // compared, not the node, because split_polygon leaves copies of a point under one index.
        if (p->index != a->index && p->next->index != a->index && p->index != b->index &&
            p->next->index != b->index && segments_intersect(p, p->next, a, b))
            return true;
        p = p->next;
    } while (p != a);
    return false;
}

bool valid_diagonal(node const* a, node const* b) {
    if (a->next->index == b->index || a->prev->index == b->index || intersects_polygon(a, b)) return false;
    // The area tests reject a diagonal where a->prev, a, b->prev and b run along one line. The
    // last case joins two reflex nodes at the same place, where the ring touches itself.
    return (locally_inside(a, b) && locally_inside(b, a) && middle_inside(a, b) &&
            (area(a->prev, a, b->prev) != 0 || area(a, b->prev, b) != 0)) ||
           (equals(a, b) && area(a->prev, a, a->next) > 0 && area(b->prev, b, b->next) > 0);
}

// A removed node keeps its own links, so walks standing on it can go on.
void remove_node(node* p) {
    p->next->prev = p->prev;
    p->prev->next = p->next;
    if (p->prev_z) p->prev_z->next_z = p->next_z;
    if (p->next_z) p->next_z->prev_z = p->prev_z;
}

// One object serves one run, which moves output away. The points are held by reference and must
// outlive it.
class triangulator {
public:
    explicit triangulator(std::vector<vec2> const& points) : points(points) {
        output.reserve(points.size() * 2);
    }

    std::vector<uint16_t> run();

private:
    node* make_node(uint16_t index, double x, double y);
    node* link_ring();
    void cut_ears(node* ear, int pass);
    bool is_ear(node const* ear) const;
    bool is_ear_hashed(node const* ear) const;
    node* filter_points(node* start, node* end);
    node* cure_local_intersections(node* start);
    void split_and_cut(node* start);
    node* split_polygon(node* a, node* b);
    uint32_t z_order(double x, double y) const;
    void index_curve(node* start);
    void emit(node const* a, node const* b, node const* c);

    std::vector<vec2> const& points;
    std::deque<node> pool;  // stable addresses, freed together
    std::vector<uint16_t> output;
    bool hashing = false;
    double min_x = 0;
    double min_y = 0;
    double inverse_size = 0;
};

node* triangulator::make_node(uint16_t index, double x, double y) {
    node& n = pool.emplace_back();
    n.index = index;
    n.x = x;
    n.y = y;
    return &n;
}

void triangulator::emit(node const* a, node const* b, node const* c) {
    output.push_back(a->index);
    output.push_back(b->index);
    output.push_back(c->index);
}

// Links the ring clockwise, whatever the input's winding.
node* triangulator::link_ring() {
    double sum = 0;
    // The square (0,0), (1,0), (1,1), (0,1) sums to 2 and is linked forwards; listed in reverse it
    // sums to -2 and is linked backwards. Both rings then turn the same way, which the sign tests
    // on area() depend on.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        sum += (points[j].x - points[i].x) * (points[i].y + points[j].y);
    node* last = nullptr;
    auto insert = [&](size_t i) {
        node* p = make_node(static_cast<uint16_t>(i), points[i].x, points[i].y);
        if (!last) {
            p->prev = p;
            p->next = p;
        } else {
            p->next = last->next;
            p->prev = last;
            last->next->prev = p;
            last->next = p;
        }
        last = p;
    };
    if (sum > 0) {
        for (size_t i = 0; i < points.size(); ++i) insert(i);
    } else {
        for (size_t i = points.size(); i-- > 0;) insert(i);
    }
    // Drops a closing point that repeats the first. Reading last->next afterwards works because a
    // removed node keeps its links.
    if (last && equals(last, last->next)) {
        remove_node(last);
        last = last->next;
    }
    return last;
}

std::vector<uint16_t> triangulator::run() {
    if (points.size() < 3 || points.size() > max_triangulated_points) return {};
    node* outer = link_ring();
    if (!outer || outer->next == outer->prev) return {};
    if (points.size() > 80) {
        hashing = true;
        double max_x = outer->x, max_y = outer->y;
        min_x = outer->x;
        min_y = outer->y;
        node const* p = outer;
        do {
            min_x = std::min(min_x, p->x);
            min_y = std::min(min_y, p->y);
            max_x = std::max(max_x, p->x);
            max_y = std::max(max_y, p->y);
            p = p->next;
        } while (p != outer);
        double const size = std::max(max_x - min_x, max_y - min_y);
        // With all points in one place the scale is 0, which gives them the same z without
        // dividing by zero.
        inverse_size = size != 0 ? 1 / size : 0;
    }
    cut_ears(outer, 0);
    return std::move(output);
}

void triangulator::cut_ears(node* ear, int pass) {
    if (!ear) return;
    // Later passes go on using this list, since remove_node unlinks nodes from it too.
    if (pass == 0 && hashing) index_curve(ear);
    node* stop = ear;
    while (ear->prev != ear->next) {
        node* prev = ear->prev;
        node* next = ear->next;
        if (hashing ? is_ear_hashed(ear) : is_ear(ear)) {
            emit(prev, ear, next);
            remove_node(ear);
            // Skipping a node after each cut helps to avoid fans of thin triangles. Ring A B C D,
            // started at A, emits (D, A, B), moves to C and emits (B, C, D); two nodes are left
            // and the loop ends.
            ear = next->next;
            stop = next->next;
            continue;
        }
        ear = next;
        if (ear == stop) {
            if (pass == 0) {
                cut_ears(filter_points(ear, nullptr), 1);
            } else if (pass == 1) {
                cut_ears(cure_local_intersections(filter_points(ear, nullptr)), 2);
            } else {
                split_and_cut(ear);
            }
            return;
        }
    }
}

bool triangulator::is_ear(node const* ear) const {
    node const* a = ear->prev;
    node const* c = ear->next;
    if (area(a, ear, c) >= 0) return false;
    // Convex nodes are passed over: if a simple ring reaches into the triangle, a reflex or
    // straight node lies in it too.
    for (node const* p = c->next; p != a; p = p->next)
        if (point_in_triangle(a, ear, c, p) && area(p->prev, p, p->next) >= 0) return false;
    return true;
}

bool triangulator::is_ear_hashed(node const* ear) const {
    node const* a = ear->prev;
    node const* c = ear->next;
    if (area(a, ear, c) >= 0) return false;
    // z grows with x and with y, so whatever lies in the triangle's bounding box has a z between
    // those of its lowest and highest corners. The range also holds nodes outside the box, hence
    // the exact test in blocks.
    uint32_t const min_z = z_order(std::min({a->x, ear->x, c->x}), std::min({a->y, ear->y, c->y}));
    uint32_t const max_z = z_order(std::max({a->x, ear->x, c->x}), std::max({a->y, ear->y, c->y}));
    auto blocks = [&](node const* p) {
        return p != a && p != c && point_in_triangle(a, ear, c, p) && area(p->prev, p, p->next) >= 0;
    };
    for (node const* p = ear->next_z; p && p->z <= max_z; p = p->next_z)
        if (blocks(p)) return false;
    for (node const* p = ear->prev_z; p && p->z >= min_z; p = p->prev_z)
        if (blocks(p)) return false;
    return true;
}

// Drops repeated and collinear points; returns a node still in the ring.
node* triangulator::filter_points(node* start, node* end) {
    if (!start) return start;
    if (!end) end = start;
    node* p = start;
    bool again;
    do {
        again = false;
        if (equals(p, p->next) || area(p->prev, p, p->next) == 0) {
            remove_node(p);
            // Stepping back retests the previous node, whose neighbour has changed, and moving end
            // makes the walk do a full lap from there. If end is start->next and start stays, the
            // walk ends after that one test.
            p = end = p->prev;
            if (p == p->next) break;
            again = true;
        } else {
            p = p->next;
        }
    } while (again || p != end);
    return end;
}

node* triangulator::cure_local_intersections(node* start) {
    node* p = start;
    do {
        node* a = p->prev;
        node* b = p->next->next;
        if (!equals(a, b) && segments_intersect(a, p, p->next, b) && locally_inside(a, b) &&
            locally_inside(b, a)) {
            // The edges a-p and p->next-b cross, so both middle nodes are replaced by one triangle
            // and a is joined straight to b. start moves to b because the old start may be one of
            // the removed nodes.
            emit(a, p, b);
            remove_node(p);
            remove_node(p->next);
            p = start = b;
        }
        p = p->next;
    } while (p != start);
    return filter_points(p, nullptr);
}

void triangulator::split_and_cut(node* start) {
    node* a = start;
    do {
        for (node* b = a->next->next; b != a->prev; b = b->next) {
            if (a->index != b->index && valid_diagonal(a, b)) {
                node* c = split_polygon(a, b);
                // Each half restarts at pass 0, which rebuilds its z list; the old links still run
                // across both halves. If no pair forms a valid diagonal, the rest of the ring gets
                // no triangles.
                a = filter_points(a, a->next);
                c = filter_points(c, c->next);
                cut_ears(a, 0);
                cut_ears(c, 0);
                return;
            }
        }
        a = a->next;
    } while (a != start);
}

node* triangulator::split_polygon(node* a, node* b) {
    node* a2 = make_node(a->index, a->x, a->y);
    node* b2 = make_node(b->index, b->x, b->y);
    node* an = a->next;
    node* bp = b->prev;
    // Splitting ring 0 to 5 at a = 1 and b = 4 leaves 4, 5, 0, 1 on the original nodes and 1, 2,
    // 3, 4 with the two copies. The copies keep their indices, so triangles still name the input
    // points.
    a->next = b;
    b->prev = a;
    a2->next = an;
    an->prev = a2;
    b2->next = a2;
    a2->prev = b2;
    bp->next = b2;
    b2->prev = bp;
    return b2;
}

uint32_t triangulator::z_order(double x, double y) const {
    auto spread = [](uint32_t v) {
        v = (v | v << 8) & 0x00FF00FF;
        v = (v | v << 4) & 0x0F0F0F0F;
        v = (v | v << 2) & 0x33333333;
        v = (v | v << 1) & 0x55555555;
        return v;
    };
    // Points within the bounding box scale to 0 up to 32767, so 15 bits each interleave into 30, x
    // on the even bits and y on the odd ones. gx = 3 spreads to 5 and gy = 1 to 2 after the shift,
    // giving 7.
    auto const gx = static_cast<uint32_t>(static_cast<int32_t>((x - min_x) * 32767 * inverse_size));
    auto const gy = static_cast<uint32_t>(static_cast<int32_t>((y - min_y) * 32767 * inverse_size));
    return spread(gx) | spread(gy) << 1;
}

// Sorts the ring's nodes by z into the prev_z/next_z list (a bottom-up
// merge sort of the linked list).
void triangulator::index_curve(node* start) {
    node* p = start;
    do {
        if (p->z == 0) p->z = z_order(p->x, p->y);
        p->prev_z = p->prev;
        p->next_z = p->next;
        p = p->next;
    } while (p != start);
    // Opens the circle into a plain list ending in null, which the merge loops need in order to
    // stop.
    p->prev_z->next_z = nullptr;
    p->prev_z = nullptr;

    node* list = p;
    int merges;
    size_t run = 1;
    do {
        node* left = list;
        list = nullptr;
        node* tail = nullptr;
        merges = 0;
        while (left) {
            ++merges;
            node* right = left;
            size_t left_size = 0;
            for (size_t i = 0; i < run && right; ++i) {
                ++left_size;
                right = right->next_z;
            }
            size_t right_size = run;
            while (left_size > 0 || (right_size > 0 && right)) {
                node* taken;
                // Taking the left node on equal z keeps the sort stable. Runs double each round
                // until one merge covers the list: five nodes take 3, 2 and then 1 merges.
                if (left_size != 0 && (right_size == 0 || !right || left->z <= right->z)) {
                    taken = left;
                    left = left->next_z;
                    --left_size;
                } else {
                    taken = right;
                    right = right->next_z;
                    --right_size;
                }
                if (tail) {
                    tail->next_z = taken;
                } else {
                    list = taken;
                }
                taken->prev_z = tail;
                tail = taken;
            }
            left = right;
        }
        tail->next_z = nullptr;
        run *= 2;
    } while (merges > 1);
}

}  // namespace

std::vector<uint16_t> triangulate_polygon(std::vector<vec2> const& points) {
    return triangulator(points).run();
}
