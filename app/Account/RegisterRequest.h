#pragma once

// The parts of the registration request (AccountRequests::registerAccount), a multipart POST of
// /reg/register_basic.php on the API host, one part per entry, in this order (the service reads the
// parts by name):
//
//   regtype=openid, openid, openplat, serverkey     open identity only, from its record
//   mac, token                                      the device id and the registration token
//   email                                           the account, unless registering a mobile number
//   rtype=1, mflag=1, mobile, mobile_vali           mobile number and its SMS code, in place of email
//   password, repassword                            the plain password twice (the service wants it so)
//   nickname, sex, year, month, day                 month and day shifted: month + 10 ("11" to "22"),
//                                                   MMdd + 1000 ("1101" to "2231")
//   country=49, province, city, height, marriage, degree, income, note
//   readme=on, channelid, clientid=11, from=11
//
// The registration token is the lower-case hex MD5 of the device id, the word shared with the
// service (AppSettings `registrationWord`) and "11".

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

class RegisterForm;

class RegisterRequest {
public:
    // What the form sends besides its own values.
    struct Submission {
        std::string account;
        std::string password;
        std::string deviceID;
        uint32_t channelID = 0;
    };

    static kit::Value dicParameters(const RegisterForm& form, const Submission& submission);

    static std::string registrationToken(std::string_view deviceID);
    static std::string shiftedMonth(std::string_view birthday);
    static std::string shiftedDay(std::string_view birthday);
};

} // namespace zelmora
