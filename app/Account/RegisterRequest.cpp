/*
 * Turns a filled form and a submission into the parameters of the registration request.
 * dicParameters adds the open identity if there is one, then the device, account and profile
 * groups. It checks nothing, so the form's checks, the nickname in curUser and the clearing of an
 * untouched note must all come first.
 */
#include "Account/RegisterRequest.h"

#include "Account/RegisterForm.h"
#include "Common/AppSettings.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/ClientId.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

void addOpenIdentity(kit::Value& parameters, const kit::Value& record)
{
    parameters["regtype"] = "openid";
    // A key missing from the record is still sent, as an empty text.
    for (const char* key : { "openid", "openplat", "serverkey" })
        parameters[key] = getWholeStringValueForKey(record, key, "");
}

void addAccount(kit::Value& parameters, const RegisterForm& form, const std::string& account)
{
    if (!form.isMobileRegister) {
        parameters["email"] = account;
        return;
    }
    // A mobile registration ignores `account` and sends the number the code was asked for, with
    // that code.
    parameters["rtype"] = "1";
    parameters["mflag"] = "1";
    parameters["mobile"] = form.phoneNumber;
    parameters["mobile_vali"] = form.activateCode;
}

void addProfile(kit::Value& parameters, const UserInfo& user)
{
    parameters["nickname"] = user.nickName;
    parameters["sex"] = user.sex;
    parameters["year"] = user.birthday_year;
    parameters["month"] = RegisterRequest::shiftedMonth(user.birthday);
    parameters["day"] = RegisterRequest::shiftedDay(user.birthday);
    parameters["country"] = "49";
    parameters["province"] = user.location;
    parameters["city"] = user.subLocation;
    parameters["height"] = std::to_string(user.height);
    parameters["marriage"] = user.marriage;
    parameters["degree"] = user.degree;
    parameters["income"] = user.salary;
}

} // namespace

kit::Value RegisterRequest::dicParameters(const RegisterForm& form, const Submission& submission)
{
    kit::Value parameters = kit::Value::object();
    if (form.isOpenIdentity())
        addOpenIdentity(parameters, form.openIdMesDict);
    parameters["mac"] = submission.deviceID;
    // The token is derived from the same device id that is sent as "mac", so the two must change
    // together.
    parameters["token"] = registrationToken(submission.deviceID);
    addAccount(parameters, form, submission.account);
    parameters["password"] = submission.password;
    parameters["repassword"] = submission.password;
    addProfile(parameters, *form.curUser);
    parameters["note"] = form.tempNote;
    parameters["readme"] = "on";
    parameters["channelid"] = std::to_string(submission.channelID);
    parameters["clientid"] = std::to_string(kClientId);
    parameters["from"] = std::to_string(kClientId);
    return parameters;
}

std::string RegisterRequest::registrationToken(std::string_view deviceID)
{
    return ZelmoraEncrypt::md5Hash(
        std::string(deviceID) + AppSettings::shared().registrationWord + std::to_string(kClientId));
}

std::string RegisterRequest::shiftedMonth(std::string_view birthday)
{
    // Month plus 10: "0203" gives "12" and "1231" gives "22".
    return kit::format("%.2d", kit::intValueOfText(birthday.substr(0, 2)) + 10);
}

std::string RegisterRequest::shiftedDay(std::string_view birthday)
{
    // The whole month-and-day number is shifted, not the day alone: "0203" gives 203 + 1000, sent
    // as "1203", and "1231" gives "2231".
    return kit::format("%.4d", kit::intValueOfText(birthday) + 1000);
}

} // namespace zelmora
