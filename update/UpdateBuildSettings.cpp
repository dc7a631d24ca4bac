#include "update/UpdateBuildSettings.h"

std::string BuiltInManifestUrl() {
    return std::string("http://") + ZENTROVIA_UPDATE_HOST + "/updata/Zentrovia/ZentroviaUpdate.xml";
}

std::optional<UpdatePublicKey> BuiltInUpdateKey() {
    return UpdatePublicKey::FromHex(ZENTROVIA_UPDATE_PUBLIC_KEY);
}
