// Writes koravel.html, the steps page on its own, with the page's search compiled to WebAssembly.
// usage: node write_page.js PAGE_MODULE.js STYLE.css SCRIPT.js OUTPUT.html
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const [modulePath, stylePath, scriptPath, outputPath] = process.argv.slice(2);
const style = fs.readFileSync(stylePath, "utf8");
const script = fs.readFileSync(scriptPath, "utf8");
const sha256 = crypto.createHash("sha256").update(script, "utf8").digest("base64");

// Compiled synchronously, as in the page: the module is ready when the call returns.
const search = {};
require(path.resolve(modulePath))(search);
// The script is far larger than the stack that ccall copies strings onto.
const copied = [style, script, sha256].map((text) => {
  const size = search.lengthBytesUTF8(text) + 1;
  const at = search._malloc(size);
  search.stringToUTF8(text, at, size);
  return at;
});
const page = search.UTF8ToString(search._koravel_page_file(...copied));
copied.forEach((at) => search._free(at));
fs.writeFileSync(outputPath + ".new", page);
fs.renameSync(outputPath + ".new", outputPath);
