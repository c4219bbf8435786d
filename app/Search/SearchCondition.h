#pragma once

// A typed search condition, as the condition form starts it, with the fixed-order text the service
// reads. Every code field is 0 for "no restriction". The text always asks for members with an
// avatar and leaves out `ques_love` and `tag`; places go as zero-padded quoted codes ("00",
// "0000").

#include <string>

namespace zelmora {

struct SearchCondition {
    unsigned sex = 0; // 0 searches men ("m"), anything else women ("f").
    unsigned min_age = 18;
    unsigned max_age = 22;
    unsigned min_height = 160;
    unsigned max_height = 0;
    unsigned income = 0;
    bool income_more_than = false;
    bool avatar = true;
    unsigned marriage = 0;
    unsigned education = 30;
    bool edu_more_than = false;
    unsigned level = 0;
    unsigned industry = 0;
    unsigned astro = 0;
    unsigned animal = 0;
    unsigned bloodtype = 0;
    unsigned work_location = 0;
    unsigned work_sublocation = 0;
    unsigned home_location = 0;
    unsigned home_sublocation = 0;
    unsigned children = 0;
    unsigned nation = 0;
    unsigned belief = 0;
    unsigned house = 0;
    unsigned car = 0;
    bool online = false;
    unsigned ques_love = 0;
    unsigned tag = 0;
    unsigned company = 0;

    std::string generateSearchCondition() const;
};

} // namespace zelmora
