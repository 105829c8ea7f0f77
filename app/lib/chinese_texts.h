// The two Chinese variants of the native messages, keyed by the exact English wording.
// Every LocalizedTexts needs its row here: its constructor looks the English text up
// while compiling, so a message without Chinese does not build.
#pragma once

#include <array>
#include <string_view>

namespace pelora {

// One message in its three wordings. Rows are filled by position, so the order of the fields
// matters: swapping the two Chinese texts still compiles and shows each reader the other script,
// and leaving the last one out compiles too, with an empty view. The views point at string
// literals, which live as long as the program, so a row owns nothing and can be used while
// compiling. A new row also needs the array's count raised from 86 to 87: too small a count does
// not build, and too large a one adds empty rows at the end, whose length 0 breaks the ascending
// order.
struct ChineseRow {
  // The lookup key, which also decides the row's place. Length counts characters after escapes:
  // the cut-off notice begins with two newlines that count as one each, which makes it 53 long,
  // the same as the "larger than allowed" row before it. Rows of equal length stand side by side,
  // as "Chart:" and "Guide:" do with 6, so length alone does not identify a message. Rewording can
  // move a row: "Charts:" would have length 7 and belong after "Guide:" but before "Proposed:".
  // Similar messages, such as the two about a password being too long, need separate rows.
  std::string_view english;
  // Keeps the shape of the English text, because some rows are fragments and not sentences:
  // "Chart:" ends in a colon in each language, here the full-width one, and "Map moved to" ends
  // without a full stop. The cut-off notice keeps its leading blank line and the underscores
  // around it in all three wordings. Names such as `get_fishing_conditions`, MMSI and UDP/NMEA
  // stay untranslated. Numbers are written into each wording, so changing the 6 digits of the code
  // or the 8 characters of a password means editing all three.
  std::string_view simplified;
  // Worded separately, not converted character by character from the simplified text: the
  // assistant is 助理 here and 助手 there, a server 伺服器 and not 服务器, signing in 登入 and not 登录. A
  // change to one variant therefore has to be carried over by hand. The order of the table says
  // nothing about the size of this text: "圖表：" takes 9 bytes in UTF-8 against 6 for "Chart:".
  std::string_view traditional;
};

// Ordered by the English text's length so a lookup can stop early.
inline constexpr std::array<ChineseRow, 86> kChineseTexts{{
    {"Chart:", "图表：", "圖表："},
    {"Guide:", "指南：", "指南："},
    {"Proposed:", "建议：", "建議："},
    {"Map moved to", "地图已移至", "地圖已移至"},
    {"selected zone", "所选渔区", "所選漁區"},
    {"AI Assistant:", "AI 助手：", "AI 助理："},
    {"Own vessel at", "本船位于", "本船位於"},
    {"Unnamed device", "未命名设备", "未命名裝置"},
    {"Invalid zone id.", "渔区编号无效。", "漁區編號無效。"},
    {"Invalid coordinates", "坐标无效", "座標無效"},
    {"Pelora server error", "Pelora 服务器报错", "Pelora 伺服器報錯"},
    {"The question is empty", "问题是空的", "問題是空的"},
    {"The code has 6 digits.", "验证码是 6 位数字。", "驗證碼是 6 位數字。"},
    {"Could not draw the map", "无法绘制地图", "無法繪製地圖"},
    {"Could not move the map", "无法移动地图", "無法移動地圖"},
    {"Could not draw the chart", "无法绘制图表", "無法繪製圖表"},
    {"The password is too long.", "密码太长。", "密碼太長。"},
    {"One suggestion per answer", "每个回答只能有一个建议", "每個回答只能有一個建議"},
    {"Opened the guide contents", "已打开指南目录", "已開啟指南目錄"},
    {"No matching guide article", "没有找到相符的指南文章", "沒有找到相符的指南文章"},
    {"This step could not be done", "这一步没有完成", "這一步沒有完成"},
    {"Could not read the zone data", "无法读取渔区数据", "無法讀取漁區資料"},
    {"Enter a valid email address.", "请输入有效的邮箱地址。", "請輸入有效的電子郵件地址。"},
    {"The new password is too long.", "新密码太长。", "新密碼太長。"},
    {"Pelora server request failed:", "请求 Pelora 服务器失败：", "請求 Pelora 伺服器失敗："},
    {"Could not find nearby vessels", "找不到附近的船只", "找不到附近的船隻"},
    {"Could not read the user guide", "无法读取使用指南", "無法讀取使用指南"},
    {"Could not make the suggestion", "无法生成建议", "無法產生建議"},
    {"Check the details you entered.", "请再检查填写的资料。", "請再檢查填寫的資料。"},
    {"The current password is wrong.", "当前密码不正确。", "目前密碼不正確。"},
    {"Could not read the saved zones", "无法读取已保存的渔区", "無法讀取已儲存的漁區"},
    {"Choose a country from the list.", "请从列表中选择国家。", "請從清單中選擇國家。"},
    {"Checked conditions at the point", "已查询该点的条件", "已查詢該點的條件"},
    {"Could not check fishing closures", "无法查询禁渔区", "無法查詢禁漁區"},
    {"The code is wrong or has expired.", "验证码不正确或已过期。", "驗證碼不正確或已過期。"},
    {"Wrong username/email or password.", "用户名/邮箱或密码不正确。", "使用者名稱/電子郵件或密碼不正確。"},
    {"Could not save the fishing ground", "无法保存渔场", "無法儲存漁場"},
    {"Could not check fishing conditions", "无法查询渔场条件", "無法查詢漁場條件"},
    {"Could not read the fishing grounds", "无法读取渔场记录", "無法讀取漁場記錄"},
    {"That did not work. Try again later.", "未能完成。请稍后再试。", "未能完成。請稍後再試。"},
    {"Could not update the fishing ground", "无法更新渔场", "無法更新漁場"},
    {"Could not delete the fishing ground", "无法删除渔场", "無法刪除漁場"},
    {"Cannot reach the Pelora data server", "连不上 Pelora 数据服务器", "連不上 Pelora 資料伺服器"},
    {"Could not get the own-vessel position", "无法获取本船位置", "無法取得本船位置"},
    {"The password must differ from your email.", "密码不能和邮箱相同。", "密碼不能和電子郵件相同。"},
    {"The password needs at least 8 characters.", "密码至少 8 个字符。", "密碼至少 8 個字元。"},
    {"Too many wrong codes. Ask for a new code.", "验证码错得太多。请重新发送。", "驗證碼錯得太多。請重新寄出。"},
    {"This account is disabled. Contact support.", "这个账户已停用。请联系支持。", "這個帳戶已停用。請聯絡支援。"},
    {"Enter your username (or email) and password.", "请输入用户名（或邮箱）和密码。", "請輸入使用者名稱（或電子郵件）和密碼。"},
    {"The user guide is not loaded in this window.", "此窗口中尚未加载使用指南。", "此視窗中尚未載入使用指南。"},
    {"The new password needs at least 8 characters.", "新密码至少 8 个字符。", "新密碼至少 8 個字元。"},
    {"The new password must differ from the old one.", "新密码必须和旧密码不同。", "新密碼必須和舊密碼不同。"},
    {"Too many requests. Try again in a few minutes.", "操作太频繁。请过几分钟再试。", "操作太頻繁。請過幾分鐘再試。"},
    {"Sign-up is not open yet. Please try again later.", "注册还没开放。请稍后再试。", "註冊還沒開放。請稍後再試。"},
    {"This zone was not found (it may have been removed).", "找不到这个渔区（可能已被删除）。", "找不到這個漁區（可能已被刪除）。"},
    {"Your Pelora session has ended. Please sign in again.", "Pelora 登录已失效。请重新登录。", "Pelora 登入已失效。請重新登入。"},
    {"The password must differ from the username and email.", "密码不能和用户名或邮箱相同。", "密碼不能和使用者名稱或電子郵件相同。"},
    {"Too many failed attempts. Try again in a few minutes.", "失败次数太多。请过几分钟再试。", "失敗次數太多。請過幾分鐘再試。"},
    {"The zone is larger than allowed. Draw a smaller zone.", "渔区超过允许的大小。请画一个小一点的渔区。", "漁區超過允許的大小。請畫一個小一點的漁區。"},
    {"\n\n_(The answer was cut off because it was too long.)_", "\n\n_（回答太长，已被截断。）_", "\n\n_（回答太長，已被截斷。）_"},
    {"Sign in to your Pelora account to use the AI Assistant.", "请登录 Pelora 账户以使用 AI 助手。", "請登入 Pelora 帳戶以使用 AI 助理。"},
    {"The AI service is overloaded. Try again in a few minutes.", "AI 服务负载过高。请过几分钟再试。", "AI 服務負載過高。請過幾分鐘再試。"},
    {"You need to accept the Terms of Use to create an account.", "您需要同意使用条款才能创建账户。", "您需要同意使用條款才能建立帳戶。"},
    {"Connection lost while receiving the AI Assistant's answer:", "接收 AI 助手回答时连接中断：", "接收 AI 助理回答時連線中斷："},
    {"Sign in to your Pelora account to use saved fishing zones.", "请登录 Pelora 账户以使用已保存的渔区。", "請登入 Pelora 帳戶以使用已儲存的漁區。"},
    {"Change your password first (open AI Assistant connection).", "请先修改密码（打开 AI 助手连接）。", "請先修改密碼（開啟 AI 助理連線）。"},
    {"Another AI request is still running. Wait for it to finish.", "另一个 AI 请求仍在进行。请等它完成。", "另一個 AI 請求仍在進行。請等它完成。"},
    {"The assistant is rate limited. Wait a moment and ask again.", "助手请求过于频繁，已被限速。请稍等片刻再问。", "助理請求過於頻繁，已被限速。請稍等片刻再問。"},
    {"The AI Assistant could not answer. Try again in a few minutes.", "AI 助手暂时无法回答。请过几分钟再试。", "AI 助理暫時無法回答。請過幾分鐘再試。"},
    {"Cannot reach the Pelora server. Check the network and try again.", "连不上 Pelora 服务器。请检查网络后再试。", "連不上 Pelora 伺服器。請檢查網路後再試。"},
    {"Your session has ended. Sign in again, then change the password.", "登录已失效。请重新登录，然后修改密码。", "登入已失效。請重新登入，然後修改密碼。"},
    {"This email already has an account. Sign in or reset your password.", "这个邮箱已经有账户。请登录或重置密码。", "這個電子郵件已經有帳戶。請登入或重設密碼。"},
    {"The AI took too long to answer. Try again with a shorter question.", "AI 回答时间太长。请换个更短的问题再试。", "AI 回答時間太長。請換個更短的問題再試。"},
    {"An administrator set this account's password. Change it to continue.", "管理员为这个账户设置了密码。请修改密码后继续。", "管理員為這個帳戶設定了密碼。請修改密碼後繼續。"},
    {"The zone is not valid: it needs at least 3 points and must be closed.", "渔区无效：至少需要 3 个点，并且必须闭合。", "漁區無效：至少需要 3 個點，並且必須閉合。"},
    {"The answer stopped before it was complete. Ask again for a full answer.", "回答在完成前中断了。请再问一次以获得完整回答。", "回答在完成前中斷了。請再問一次以取得完整回答。"},
    {"The AI key on the Pelora server was rejected. Contact your administrator.", "Pelora 服务器上的 AI 密钥被拒绝。请联系管理员。", "Pelora 伺服器上的 AI 金鑰被拒絕。請聯絡管理員。"},
    {"AI is not configured on the Pelora server yet. Contact your administrator.", "Pelora 服务器尚未配置 AI。请联系管理员。", "Pelora 伺服器尚未設定 AI。請聯絡管理員。"},
    {"The AI model set on the server is unavailable. Contact your administrator.", "服务器上设置的 AI 模型无法使用。请联系管理员。", "伺服器上設定的 AI 模型無法使用。請聯絡管理員。"},
    {"Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.", "连不上 Pelora 服务器。请检查网络（互联网/VSAT）后再试。", "連不上 Pelora 伺服器。請檢查網路（網際網路/VSAT）後再試。"},
    {"Change your password before using the AI Assistant (open AI Assistant connection).", "使用 AI 助手前请先修改密码（打开 AI 助手连接）。", "使用 AI 助理前請先修改密碼（開啟 AI 助理連線）。"},
    {"This account already has the maximum number of zones. Remove one, then save again.", "这个账户的渔区已达上限。请删除一个后再保存。", "這個帳戶的漁區已達上限。請刪除一個後再儲存。"},
    {"Your session has expired or you are not signed in. Sign in again to use the AI Assistant.", "登录已过期或尚未登录。请重新登录以使用 AI 助手。", "登入已過期或尚未登入。請重新登入以使用 AI 助理。"},
    {"No own-vessel AIS position yet. Set the own-vessel MMSI or start AIS input (UDP/NMEA) in AIS history.", "还没有本船的 AIS 位置。请在 AIS 历史中设置本船 MMSI 或开启 AIS 接收（UDP/NMEA）。", "還沒有本船的 AIS 位置。請在 AIS 歷史中設定本船 MMSI 或開啟 AIS 接收（UDP/NMEA）。"},
    {"No zone is selected. Draw a zone on the map, pick one in the fishing-zone panel, or name a saved zone.", "还没有选择渔区。请在地图上画一个渔区、在渔区面板中选择一个，或说出已保存渔区的名称。", "還沒有選擇漁區。請在地圖上畫一個漁區、在漁區面板中選擇一個，或說出已儲存漁區的名稱。"},
    {"This Pelora data server has no closure list yet. A point lookup (get_fishing_conditions) still reports closures.", "这台 Pelora 数据服务器还没有禁渔区列表。按点查询（get_fishing_conditions）仍会报告禁渔区。", "這台 Pelora 資料伺服器還沒有禁漁區列表。按點查詢（get_fishing_conditions）仍會回報禁漁區。"},
}};

}  // namespace pelora
